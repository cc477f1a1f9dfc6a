#pragma once
// The small 3-D library of the fish-eye correction: row-major 4 × 4 matrices applied to
// column vectors (translation in the last column), angles in degrees at the interface.
// Only what the correction and its control compute with is here: the rotations, scale,
// translation, orthographic box and the world-view-orthographic pipeline. Vectors,
// quaternions, the perspective projection and the inverse have no user in these formulas.
#include <cmath>
#include <cstdio>

namespace fisheye {

struct Vec4
{
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
};

struct Matrix4f
{
    float m[4][4] = {};

    static Matrix4f Identity()
    {
        Matrix4f r;
        for (int i = 0; i < 4; ++i)
            r.m[i][i] = 1.f;
        return r;
    }
    static Matrix4f Scale(float sx, float sy, float sz)
    {
        Matrix4f r = Identity();
        r.m[0][0] = sx;
        r.m[1][1] = sy;
        r.m[2][2] = sz;
        return r;
    }
    static Matrix4f Translation(float x, float y, float z)
    {
        Matrix4f r = Identity();
        r.m[0][3] = x;
        r.m[1][3] = y;
        r.m[2][3] = z;
        return r;
    }
    static Matrix4f Rx(double deg)
    {
        const double a = deg * 3.141592653589793 / 180.0;
        Matrix4f r = Identity();
        r.m[1][1] = float(std::cos(a));
        r.m[1][2] = float(-std::sin(a));
        r.m[2][1] = float(std::sin(a));
        r.m[2][2] = float(std::cos(a));
        return r;
    }
    static Matrix4f Ry(double deg)
    {
        const double a = deg * 3.141592653589793 / 180.0;
        Matrix4f r = Identity();
        r.m[0][0] = float(std::cos(a));
        r.m[0][2] = float(-std::sin(a));
        r.m[2][0] = float(std::sin(a));
        r.m[2][2] = float(std::cos(a));
        return r;
    }
    static Matrix4f Rz(double deg)
    {
        const double a = deg * 3.141592653589793 / 180.0;
        Matrix4f r = Identity();
        r.m[0][0] = float(std::cos(a));
        r.m[0][1] = float(-std::sin(a));
        r.m[1][0] = float(std::sin(a));
        r.m[1][1] = float(std::cos(a));
        return r;
    }
    // Rz × Ry × Rx.
    static Matrix4f Rotate(double rx, double ry, double rz) { return Rz(rz) * Ry(ry) * Rx(rx); }
    // Rx × Ry × Rz.
    static Matrix4f RotateRE(double rx, double ry, double rz) { return Rx(rx) * Ry(ry) * Rz(rz); }
    static Matrix4f Ortho(float l, float r, float b, float t, float n, float f)
    {
        Matrix4f o;
        o.m[0][0] = 2.f / (r - l);
        o.m[0][3] = -(l + r) / (r - l);
        o.m[1][1] = 2.f / (t - b);
        o.m[1][3] = -(b + t) / (t - b);
        o.m[2][2] = 2.f / (f - n);
        o.m[2][3] = -(n + f) / (f - n);
        o.m[3][3] = 1.f;
        return o;
    }

    Matrix4f operator*(const Matrix4f& o) const
    {
        Matrix4f r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
        return r;
    }
    Vec4 operator*(const Vec4& p) const
    {
        Vec4 r;
        r.x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3] * p.w;
        r.y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3] * p.w;
        r.z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3] * p.w;
        r.w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3] * p.w;
        return r;
    }
};

// World × view × orthographic projection of one view: the camera at (0, 0, 1) looking along
// +z with y up (its camera matrix is the identity), so the view step is a shift of −1 in z.
struct Pipeline
{
    float scale[3] = {1.f, 1.f, 1.f};
    float worldPos[3] = {0.f, 0.f, 0.f};
    float rotation[3] = {0.f, 0.f, 0.f};
    float left = -1.f, right = 1.f, bottom = -1.f, top = 1.f, nearZ = -10.f, farZ = 100.f;

    Matrix4f World() const
    {
        return Matrix4f::Translation(worldPos[0], worldPos[1], worldPos[2]) *
               Matrix4f::Rotate(rotation[0], rotation[1], rotation[2]) *
               Matrix4f::Scale(scale[0], scale[1], scale[2]);
    }
    Matrix4f WorldViewOrtho() const
    {
        const float n = nearZ, f = farZ == nearZ ? nearZ + 1.f : farZ;
        return Matrix4f::Ortho(left, right, bottom, top, n, f) * Matrix4f::Translation(0.f, 0.f, -1.f) * World();
    }
};

}  // namespace fisheye
