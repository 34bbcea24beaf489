// Matrix: the processor-side twin of the modelview stack, used to learn
// where a body is without asking OpenGL.
#include "gengine/matrix.h"

#include <cassert>
#include <iostream>
#include <utility>

// Keeps a dense float matrix as a vector of rows, with in-place operations on it, and inverts flat
// 16-element arrays. The constructor fills the storage through identity(), so a new matrix can
// start a product chain at once. multiply() then takes in further factors on the right, while
// invertMatrix() shares no state with the class.
Matrix::Matrix(unsigned rowCount, unsigned colCount) : rows(rowCount), cols(colCount)
{
    identity();
}

// Rebuilds the rows, so it also resets a used matrix; row references taken earlier through
// operator[] are invalid afterwards. Rows beyond the column count stay zero: 3x2 gives (1, 0), (0,
// 1), (0, 0).
void Matrix::identity()
{
    data.clear();
    for (unsigned i = 0; i < rows; ++i)
    {
        std::vector<float> row(cols, 0.0f);
        if (i < cols)
            row[i] = 1.0f;
        data.push_back(std::move(row));
    }
}

bool Matrix::multiply(const Matrix& other)
{
    // The result is collected apart because later sums still need the old elements; writing into
    // data at once would mix new values into them, also when other is this same matrix.
    Matrix product(4, 4);
    for (unsigned i = 0; i < rows; ++i)
    {
        for (unsigned j = 0; j < cols; ++j)
        {
            // Row i of this matrix meets column j of other. A translation by 5 along x times one
            // by 2 gives, for [0][3], 1 * 2 + 5 * 1 = 7.
            float sum = 0.0f;
            for (unsigned k = 0; k < rows; ++k)
                sum = data[i][k] * other[k][j] + sum;
            product.data[i][j] = sum;
        }
    }
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j)
            data[i][j] = product.data[i][j];
    return true;
}

void Matrix::transpose()
{
    // Starting j at the diagonal swaps each pair once; starting at 0 would swap it back again.
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = i; j < cols; ++j)
            std::swap(data[i][j], data[j][i]);
}

std::vector<float>& Matrix::operator[](unsigned index)
{
    assert(index < rows);
    return data[index];
}

const std::vector<float>& Matrix::operator[](unsigned index) const
{
    assert(index < rows);
    return data[index];
}

std::vector<float> Matrix::getRow(unsigned index) const
{
    assert(index < rows);
    return data[index];
}

// Elements are compared exactly, without a tolerance, so matrices reached by different roundings
// differ. A null argument or another shape gives false.
bool Matrix::equals(const Matrix* other) const
{
    if (other == nullptr || rows != other->rows || cols != other->cols)
        return false;
    for (unsigned i = 0; i < rows; ++i)
    {
        const std::vector<float> row = other->getRow(i);
        for (unsigned j = 0; j < cols; ++j)
            if (data[i][j] != row[j])
                return false;
    }
    return true;
}

void Matrix::print() const
{
    std::cout << '\n';
    for (const std::vector<float>& row : data)
    {
        for (float element : row)
            std::cout << element << ' ';
        std::cout << '\n';
    }
}

float* Matrix::toArray() const
{
    // Starts zeroed, so slots the matrix does not fill read 0. In a 4x4 translation, x at [0][3]
    // lands at index 3, while OpenGL's column-major order has it at 12.
    float* array = new float[16]();
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols && i * cols + j < 16; ++j)
            array[i * cols + j] = data[i][j];
    return array;
}

bool invertMatrix(const float m[16], float out[16])
{
    // Cofactors gather in a local array, so out may be the same array as m.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along m[0] to m[3] with cofactors already made. For a diagonal of 2, 4, 5, 1, inv[0]
    // is 20, the determinant 2 * 20 = 40 and out[0] 0.5.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant == 0.0f)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / determinant;
    return true;
}
