// The colour conversions materials and property blocks apply in linear rendering: colours
// are saved in gamma space and converted per channel (r, g, b; alpha never changes).
#pragma once

float GammaToLinearSpace(float x);
float LinearToGammaSpace(float x);
