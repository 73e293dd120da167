// How particles look and spin: SizeModule and SizeBySpeedModule scale the drawn size by a curve
// over age or speed (in the renderer's pass over drawn values, never the stored size);
// RotationModule and RotationBySpeedModule add angular speed in the update; UVModule picks the
// frame of a texture sheet.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

// Scales the drawn size by a curve over the particle's normalised age.
class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}
    // Multiplies into renderSizes, indexed like the particles, so the array must already hold the
    // base sizes for [from, to).
    void Update(const ParticleSystemParticles& particles, float* renderSizes, size_t from, size_t to);

    static const char* GetTypeString() { return "SizeModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Values below 0 count as 0 when applied.
    MinMaxCurve curve;
};

// Scales the drawn size by a curve over speed, with `range` giving the speeds that map to the
// curve's two ends.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& particles, float* renderSizes, size_t from, size_t to);
    // Lowers range.x to range.y - 0.001 when the two are closer than that or reversed, because
    // Update divides by their difference.
    void CheckConsistency();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
    // Speeds outside the range read the curve at its nearer end.
    Vector2f range{0.0f, 1.0f};
};

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}
    // Adds to the angular speed already stored, and does so only if the particles carry one.
    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to);
    // Adds the whole turn since birth to `rotation` for all particles, so `rotation` must hold the
    // start angle when it is called.
    void UpdateProcedural(const ParticleSystemState& state, ParticleSystemParticles& particles);

    static const char* GetTypeString() { return "RotationModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemInitialState& initialState, const ParticleSystemState& state, ParticleSystemParticles& particles,
                size_t from, size_t to);
    // Raises range.y where SizeBySpeedModule lowers range.x, so here the lower speed is the one
    // that is kept.
    void CheckConsistency();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
};

class UVModule : public ParticleSystemModule
{
public:
    enum AnimationType
    {
        kWholeSheet = 0,
        kSingleRow = 1,
    };

    UVModule() : ParticleSystemModule(false) {}
    // Sheet positions in [0, 1) for the particles [from, to).
    void Update(const ParticleSystemParticles& particles, float* sheetPositions, size_t from, size_t to);
    // The counts are as stored, and at least 1 once CheckConsistency has run.
    void GetNumTiles(int& outX, int& outY) const
    {
        outX = tilesX;
        outY = tilesY;
    }
    void CheckConsistency();

    static const char* GetTypeString() { return "UVModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Position within one cycle over the particle's age.
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kWholeSheet;
    // Zero-based, and read only for kSingleRow with randomRow off.
    int32_t rowIndex = 0;
    // How often the frames repeat over a lifetime, cut to a whole number by CheckConsistency: 2.7
    // becomes 2.
    float cycles = 1.0f;
    bool randomRow = true;
};
