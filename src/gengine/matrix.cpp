// Matrix: the processor-side twin of the modelview stack, used to learn
// where a body is without asking OpenGL.
#include "matrix.h"

#include <cassert>
#include <iostream>
#include <utility>

// Stores rows of floats beginning as the identity and composes transforms by multiplying onto them
// in place. Each element access goes through a row, checked by an assertion that vanishes when
// NDEBUG is defined; the column index is not checked.
Matrix::Matrix(unsigned rowCount, unsigned colCount) : rows(rowCount), cols(colCount)
{
    identity();
}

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
    Matrix product(4, 4);
    for (unsigned i = 0; i < rows; ++i)
    {
        for (unsigned j = 0; j < cols; ++j)
        {
            float sum = 0.0f;
            for (unsigned k = 0; k < rows; ++k)
                sum = data[i][k] * other[k][j] + sum;
            product.data[i][j] = sum;
        }
    }
    // Copying back element by element keeps the row vectors themselves, so references from
    // operator[] stay valid across a product.
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j)
            data[i][j] = product.data[i][j];
    return true;
}

void Matrix::transpose()
{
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

bool Matrix::equals(const Matrix* other) const
{
    if (other == nullptr || rows != other->rows || cols != other->cols)
        return false;
    for (unsigned i = 0; i < rows; ++i)
    {
        const std::vector<float> row = other->getRow(i);
        // The comparison is exact, with no tolerance: results that differ by rounding are unequal,
        // and a NaN makes a matrix unequal even to itself.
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
    float* array = new float[16]();
    // Rows follow one another, so a translation's x at [0][3] lands in slot 3, whereas OpenGL's
    // column-major layout has it in slot 12; transpose first when that layout is needed.
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols && i * cols + j < 16; ++j)
            array[i * cols + j] = data[i][j];
    return array;
}
