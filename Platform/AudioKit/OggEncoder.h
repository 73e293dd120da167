// Encodes PCM into an Ogg Vorbis file in memory (libvorbisenc), for the content tools and the
// tests that need compressed sound of their own making. Not linked into the player.
#pragma once

#include <cstdint>
#include <vector>

namespace AudioKit
{
// `samples` holds frames of `channels` interleaved floats in -1..1. Empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate, float quality = 0.4f);
} // namespace AudioKit
