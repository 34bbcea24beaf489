// Bitmap: placeholder until the reader lands.
#include "Bitmap.h"

unsigned char* decodeBitmap(const unsigned char*, std::size_t, BitmapInfo**) { return nullptr; }
unsigned char* loadBitmap(const char*, BitmapInfo**) { return nullptr; }
void freeBitmap(unsigned char* pixels, BitmapInfo* info)
{
    delete[] pixels;
    delete[] reinterpret_cast<unsigned char*>(info);
}
int saveBitmap(const char*, const BitmapInfo*, const unsigned char*) { return -1; }
