// The particle drawing tests: the object model with the particle classes, cameras, materials
// and a headless GLES 2.0 device; pixels are read back exactly.
#include "Runtime/Camera/Tests/SceneDrawTestMain.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"

int main(int argc, char** argv) { return scenedrawtest::RunSceneDrawTests(argc, argv, particletest::RegisterClasses); }
