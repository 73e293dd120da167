// Tints the colours that are drawn (never the stored particle colour) by a gradient over each
// particle's age (ColorModule) or over its speed (ColorBySpeedModule). They run in the
// renderer's pass over the drawn values.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* renderColors, size_t from, size_t to) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* renderColors, size_t from, size_t to) const;
    void CheckConsistency();

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f}; // the speeds mapped to the gradient's start and end
};
