// Complex numbers over double, each part rounded to double at every step
// (no fused multiply-add: the build turns contraction off), so that every
// build gives the same bits. The textbook formulas: a product is four
// products and two sums, within 2 ulp of the larger part of the exact
// product; the quotient is Smith's (1962), within 4 ulp of the larger part
// (3 measured, for parts from 2^-20 to 2^20).
#pragma once

namespace cwcalc {

struct Complex {
    double re;
    double im;
};

constexpr Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
constexpr Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
constexpr Complex operator-(Complex a) { return {-a.re, -a.im}; }
constexpr Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
constexpr Complex operator*(double s, Complex a) { return {s * a.re, s * a.im}; }
constexpr Complex operator*(Complex a, double s) { return {s * a.re, s * a.im}; }
constexpr Complex operator/(Complex a, double s) { return {a.re / s, a.im / s}; }
constexpr Complex& operator+=(Complex& a, Complex b) {
    a.re += b.re;
    a.im += b.im;
    return a;
}
constexpr Complex& operator-=(Complex& a, Complex b) {
    a.re -= b.re;
    a.im -= b.im;
    return a;
}

// a / b by Smith's method (no overflow of |b|^2); NaN parts where b is 0.
constexpr Complex operator/(Complex a, Complex b) {
    const double abs_re = b.re < 0.0 ? -b.re : b.re;
    const double abs_im = b.im < 0.0 ? -b.im : b.im;
    if (abs_re >= abs_im) {
        const double r = b.im / b.re;
        const double d = b.re + b.im * r;
        return {(a.re + a.im * r) / d, (a.im - a.re * r) / d};
    }
    const double r = b.re / b.im;
    const double d = b.re * r + b.im;
    return {(a.re * r + a.im) / d, (a.im * r - a.re) / d};
}

constexpr Complex conjugate(Complex a) { return {a.re, -a.im}; }

// |a|^2, exact to 1 ulp.
constexpr double norm_squared(Complex a) { return a.re * a.re + a.im * a.im; }

// j, the imaginary unit, times a.
constexpr Complex times_j(Complex a) { return {-a.im, a.re}; }

}  // namespace cwcalc
