// The dense complex factorisations and solves: LU with partial pivoting, and
// L D L^T for a complex symmetric matrix.
#include "numeric/linear.h"

#include <array>
#include <cstddef>

namespace cwcalc {

bool lu_factor(Complex* a, int n, int stride, int* pivots) {
    for (int k = 0; k < n; ++k) {
        // The largest |a_ik|^2 below the diagonal becomes the pivot.
        int pivot = k;
        double largest = norm_squared(a[k * stride + k]);
        for (int i = k + 1; i < n; ++i) {
            const double size = norm_squared(a[i * stride + k]);
            if (size > largest) {
                largest = size;
                pivot = i;
            }
        }
        pivots[k] = pivot;
        if (!(largest > 0.0)) {
            return false;
        }
        if (pivot != k) {
            for (int j = 0; j < n; ++j) {
                const Complex t = a[k * stride + j];
                a[k * stride + j] = a[pivot * stride + j];
                a[pivot * stride + j] = t;
            }
        }
        const Complex inverse = Complex{1.0, 0.0} / a[k * stride + k];
        Complex* row_k = a + static_cast<std::ptrdiff_t>(k) * stride;
        for (int i = k + 1; i < n; ++i) {
            Complex* row_i = a + static_cast<std::ptrdiff_t>(i) * stride;
            const Complex factor = row_i[k] * inverse;
            row_i[k] = factor;
            for (int j = k + 1; j < n; ++j) {
                row_i[j] -= factor * row_k[j];
            }
        }
    }
    return true;
}

void lu_solve(const Complex* a, int n, int stride, const int* pivots, Complex* b) {
    for (int k = 0; k < n; ++k) {
        if (pivots[k] != k) {
            const Complex t = b[k];
            b[k] = b[pivots[k]];
            b[pivots[k]] = t;
        }
    }
    for (int i = 1; i < n; ++i) {
        Complex sum = b[i];
        for (int j = 0; j < i; ++j) {
            sum -= a[i * stride + j] * b[j];
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        Complex sum = b[i];
        for (int j = i + 1; j < n; ++j) {
            sum -= a[i * stride + j] * b[j];
        }
        b[i] = sum / a[i * stride + i];
    }
}

bool ldlt_factor(Complex* a, int n, int stride) {
    if (n > MAX_SYMMETRIC_ORDER) {
        return false;
    }
    const auto row = [&](int i) { return a + static_cast<std::ptrdiff_t>(i) * stride; };
    // Column k below the diagonal, unscaled, in a row of its own.
    std::array<Complex, MAX_SYMMETRIC_ORDER> column{};
    double largest = 0.0;
    for (int k = 0; k < n; ++k) {
        const Complex d = row(k)[k];
        const double size = norm_squared(d);
        largest = size > largest ? size : largest;
        if (!(size > 1e-20 * largest)) {
            return false;
        }
        const Complex inverse = Complex{1.0, 0.0} / d;
        for (int i = k + 1; i < n; ++i) {
            column[static_cast<std::size_t>(i)] = row(i)[k];
        }
        // Each row i > k loses l_ik times the column's entries k+1..i, and
        // its entry k becomes l_ik.
        for (int i = k + 1; i < n; ++i) {
            Complex* row_i = row(i);
            const Complex l = row_i[k] * inverse;
            for (int j = k + 1; j <= i; ++j) {
                row_i[j] -= l * column[static_cast<std::size_t>(j)];
            }
            row_i[k] = l;
        }
    }
    return true;
}

void ldlt_forward(const Complex* a, int n, int stride, Complex* b, Complex* y) {
    for (int i = 1; i < n; ++i) {
        const Complex* row_i = a + static_cast<std::ptrdiff_t>(i) * stride;
        Complex sum = b[i];
        for (int j = 0; j < i; ++j) {
            sum -= row_i[j] * b[j];
        }
        b[i] = sum;
    }
    for (int i = 0; i < n; ++i) {
        if (y != nullptr) {
            y[i] = b[i];
        }
        b[i] = b[i] / a[static_cast<std::ptrdiff_t>(i) * stride + i];
    }
}

void ldlt_backward(const Complex* a, int n, int stride, Complex* b) {
    for (int i = n - 1; i >= 0; --i) {
        const Complex bi = b[i];
        for (int j = 0; j < i; ++j) {
            b[j] -= a[static_cast<std::ptrdiff_t>(i) * stride + j] * bi;
        }
    }
}

}  // namespace cwcalc
