# The file-format readers: BMP and MilkShape 3D, plus their fuzz targets.
velmora_test(bitmap_tests gengine/BitmapTest.cpp)
velmora_test(milkshape_tests gengine/MilkshapeModelTest.cpp)

if(VELMORA_FUZZ)
  add_subdirectory(fuzz)
endif()
