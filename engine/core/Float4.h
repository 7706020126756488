#pragma once
// Four floats worked on at once: SSE2 where the target has it, a plain loop otherwise.
// Every operation is the IEEE one lane by lane (no approximations), so both forms give
// the same bits. Masks are Float4 values whose lanes are all ones or all zeros.
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

#if defined(__SSE2__)

struct Float4 {
    __m128 v;

    static Float4 load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Float4 all(float x) { return {_mm_set1_ps(x)}; }
    void store(float* p) const { _mm_storeu_ps(p, v); }

    friend Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
    friend Float4 operator&(Float4 a, Float4 b) { return {_mm_and_ps(a.v, b.v)}; }
    friend Float4 operator|(Float4 a, Float4 b) { return {_mm_or_ps(a.v, b.v)}; }
    // a with the lanes of mask m cleared.
    friend Float4 clear(Float4 m, Float4 a) { return {_mm_andnot_ps(m.v, a.v)}; }
    friend Float4 max(Float4 a, Float4 b) { return {_mm_max_ps(a.v, b.v)}; }
    friend Float4 sqrt(Float4 a) { return {_mm_sqrt_ps(a.v)}; }
    friend Float4 abs(Float4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
    friend Float4 operator>(Float4 a, Float4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
    friend Float4 operator>=(Float4 a, Float4 b) { return {_mm_cmpge_ps(a.v, b.v)}; }
    friend Float4 operator<=(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
    // One bit per lane whose mask is set, lane 0 lowest.
    int bits() const { return _mm_movemask_ps(v); }

    // Rows to columns: four groups of four floats become the four firsts, the four
    // seconds and so on.
    friend void transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        const __m128 t0 = _mm_unpacklo_ps(a.v, b.v), t1 = _mm_unpacklo_ps(c.v, d.v);
        const __m128 t2 = _mm_unpackhi_ps(a.v, b.v), t3 = _mm_unpackhi_ps(c.v, d.v);
        a.v = _mm_movelh_ps(t0, t1);
        b.v = _mm_movehl_ps(t1, t0);
        c.v = _mm_movelh_ps(t2, t3);
        d.v = _mm_movehl_ps(t3, t2);
    }
};

#else

struct Float4 {
    float v[4];

    static Float4 load(const float* p) {
        Float4 r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    static Float4 all(float x) { return {{x, x, x, x}}; }
    void store(float* p) const { std::memcpy(p, v, sizeof v); }

    template <class F>
    static Float4 each(F f) {
        Float4 r;
        for (int i = 0; i < 4; ++i) r.v[i] = f(i);
        return r;
    }
    static float mask(bool on) {
        const unsigned bits = on ? ~0u : 0u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    static unsigned raw(float f) {
        unsigned u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static float from(unsigned u) {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }

    friend Float4 operator+(Float4 a, Float4 b) { return each([&](int i) { return a.v[i] + b.v[i]; }); }
    friend Float4 operator-(Float4 a, Float4 b) { return each([&](int i) { return a.v[i] - b.v[i]; }); }
    friend Float4 operator*(Float4 a, Float4 b) { return each([&](int i) { return a.v[i] * b.v[i]; }); }
    friend Float4 operator/(Float4 a, Float4 b) { return each([&](int i) { return a.v[i] / b.v[i]; }); }
    friend Float4 operator&(Float4 a, Float4 b) { return each([&](int i) { return from(raw(a.v[i]) & raw(b.v[i])); }); }
    friend Float4 operator|(Float4 a, Float4 b) { return each([&](int i) { return from(raw(a.v[i]) | raw(b.v[i])); }); }
    friend Float4 clear(Float4 m, Float4 a) { return each([&](int i) { return from(~raw(m.v[i]) & raw(a.v[i])); }); }
    // As SSE's maxps: the second operand when either is NaN or both are zeros.
    friend Float4 max(Float4 a, Float4 b) { return each([&](int i) { return a.v[i] > b.v[i] ? a.v[i] : b.v[i]; }); }
    friend Float4 sqrt(Float4 a) { return each([&](int i) { return std::sqrt(a.v[i]); }); }
    friend Float4 abs(Float4 a) { return each([&](int i) { return std::fabs(a.v[i]); }); }
    friend Float4 operator>(Float4 a, Float4 b) { return each([&](int i) { return mask(a.v[i] > b.v[i]); }); }
    friend Float4 operator>=(Float4 a, Float4 b) { return each([&](int i) { return mask(a.v[i] >= b.v[i]); }); }
    friend Float4 operator<=(Float4 a, Float4 b) { return each([&](int i) { return mask(a.v[i] <= b.v[i]); }); }
    int bits() const {
        int r = 0;
        for (int i = 0; i < 4; ++i) r |= static_cast<int>(raw(v[i]) >> 31) << i;
        return r;
    }

    friend void transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        Float4* rows[4] = {&a, &b, &c, &d};
        float m[4][4];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[k][r] = rows[r]->v[k];
        for (int r = 0; r < 4; ++r) std::memcpy(rows[r]->v, m[r], sizeof m[r]);
    }
};

#endif

// Where mask m is set, a; elsewhere b.
inline Float4 pick(Float4 m, Float4 a, Float4 b) { return (m & a) | clear(m, b); }

}  // namespace eng
