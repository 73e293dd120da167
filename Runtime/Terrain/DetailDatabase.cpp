#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Logging/LogAssert.h"

#include <string>

bool DetailDatabase::CheckConsistency(int ownerInstanceID)
{
    std::string problem;
    const int64_t samples = int64_t(m_PatchSamples) * int64_t(m_PatchSamples);
    if (m_PatchCount < 0 || m_PatchSamples < 0 || m_PatchSamples > 1024 ||
        int64_t(m_Patches.size()) != int64_t(m_PatchCount) * int64_t(m_PatchCount))
        problem = "the terrain's detail patch grid of " + std::to_string(m_PatchCount) + " x " + std::to_string(m_PatchCount) + " holds " +
                  std::to_string(m_Patches.size()) + " patches";
    else
        for (size_t i = 0; i < m_Patches.size() && problem.empty(); ++i)
        {
            const DetailPatch& patch = m_Patches[i];
            if (!patch.numberOfObjects.empty() && int64_t(patch.numberOfObjects.size()) != int64_t(patch.layerIndices.size()) * samples)
                problem = "terrain detail patch " + std::to_string(i) + " holds " + std::to_string(patch.numberOfObjects.size()) +
                          " counts for " + std::to_string(patch.layerIndices.size()) + " layers";
            for (uint8_t layer : patch.layerIndices)
                if (layer >= m_DetailPrototypes.size() && problem.empty())
                    problem = "terrain detail patch " + std::to_string(i) + " names detail prototype " + std::to_string(layer) + " of " +
                              std::to_string(m_DetailPrototypes.size());
        }
    if (problem.empty())
        return true;
    ErrorStringInstanceID((problem + ": the terrain draws no details").c_str(), ownerInstanceID);
    m_Patches.clear();
    m_PatchCount = 0;
    return false;
}
