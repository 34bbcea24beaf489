// Matrix: a small dense single-precision matrix, stored as rows.
//
// Element [i][j] is row i, column j, for matrices that multiply column
// vectors; a translation sits in column 3. Products are this x other, in
// place, so a chain of right-multiplications on an identity composes
// transforms in call order, exactly as glRotatef/glTranslatef do.
#pragma once

#include <vector>

class Matrix
{
public:
    Matrix(unsigned rows, unsigned cols);
    ~Matrix() = default;

    void identity();
    bool multiply(const Matrix& other);
    void transpose();

    std::vector<float>& operator[](unsigned index);
    const std::vector<float>& operator[](unsigned index) const;
    std::vector<float> getRow(unsigned index) const;
    unsigned getRows() const { return rows; }
    unsigned getCols() const { return cols; }

    bool equals(const Matrix* other) const;
    void print() const;
    // Row-major copy into a new float[16]; the caller delete[]s it.
    float* toArray() const;

private:
    unsigned rows = 0;
    unsigned cols = 0;
    std::vector<std::vector<float>> data;
};

// The inverse of a 4x4 column-major matrix (as OpenGL stores one) through
// its cofactors; false, and out untouched, when the matrix is singular.
bool invertMatrix(const float m[16], float out[16]);
