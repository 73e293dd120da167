/*
 * Records the engine's built-in classes with the class system, with one direct call per class
 * except for the procedural classes, which share a call. The calls hand over callbacks; the
 * register functions behind them run later, in InitializeAllClasses, so this list has to be
 * complete before that function starts. There are no branches, arguments or results here, so every
 * run records the same set. A class joins or leaves the engine's known set by gaining or losing
 * its line.
 */
#include "Runtime/Registration/RegisterAllClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/TrailRenderer.h"

// The root class and the global-manager base need no entry: registering a class registers
// its bases first.
//
// Besides the object model's classes and those of the optional modules' lists this list
// registers three groups that the engine's other parts load as assets: the animator
// controllers (91 AnimatorController, 93 RuntimeAnimatorController, 221
// AnimatorOverrideController, whose own module registration the player never runs), the
// volume texture (117 Texture3D) and the procedural textures (184 SubstanceArchive, 185
// ProceduralMaterial, 186 ProceduralTexture). The camera texture (158 WebCamTexture) belongs to
// the shell, which registers it beside this list. Every other class whose code exists stays
// unregistered: no file or script can create it.
void RegisterAllClasses()
{
    // The lines need not follow inheritance order. They record callbacks, and by the time the
    // register functions run the whole list is known, with a base registered ahead of the class
    // that needs it. Moving the Texture line below the Texture2D line, for instance, would not
    // leave Texture2D without its base.
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_MeshCollider();
    RegisterClassCallbacks_Font();
    RegisterClassCallbacks_AudioListener();
    RegisterClassCallbacks_AudioSource();
    RegisterClassCallbacks_AudioClip();
    RegisterClassCallbacks_MonoBehaviour();
    RegisterClassCallbacks_MonoScript();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_AudioBehaviour();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_AudioManager();
    RegisterClassCallbacks_InputManager();
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_DelayedCallManager();
    RegisterClassCallbacks_MonoManager();
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_ResourceManager();
    RegisterClassCallbacks_MasterServerInterface();
    RegisterClassCallbacks_NavMeshLayers();
    RegisterClassCallbacks_NavMeshSettings();
    RegisterClassCallbacks_AssetBundle();
    RegisterClassCallbacks_Collider2D();
    // No header named after Mesh is included above, so the declaration arrives through one of the
    // other headers. C++ rejects a call to an undeclared function, so removing an include that
    // looks unrelated can stop a line like this one from compiling.
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_SceneSettings();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_LightmapSettings();
    RegisterClassCallbacks_MeshFilter();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_SkinnedMeshRenderer();
    RegisterClassCallbacks_TextMesh();
    RegisterClassCallbacks_GUIElement();
    RegisterClassCallbacks_GUIText();
    RegisterClassCallbacks_GUILayer();
    // The texture classes start here. WebCamTexture is left out on purpose: a line for it would
    // record the class a second time, next to the shell's own registration.
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
    RegisterClassCallbacks_RenderTexture();
    RegisterClassCallbacks_Cubemap();
    RegisterClassCallbacks_Texture3D();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_Material();
    // The one call that does not follow the per-class naming. SubstanceArchive, ProceduralMaterial
    // and ProceduralTexture have no lines of their own in this list, so all three depend on this
    // call.
    RegisterProceduralClasses();
    RegisterClassCallbacks_ScriptMapper();
    RegisterClassCallbacks_PreloadData();
    RegisterClassCallbacks_Light();
    RegisterClassCallbacks_HaloManager();
    RegisterClassCallbacks_FlareLayer();
    RegisterClassCallbacks_ParticleSystem();
    RegisterClassCallbacks_ParticleSystemRenderer();
    RegisterClassCallbacks_TrailRenderer();
    RegisterClassCallbacks_Animation();
    RegisterClassCallbacks_AnimationClip();
    RegisterClassCallbacks_Motion();
    // This line and the next two stand in for the controllers' module registration. Without them
    // an asset holding a controller could not be created, even though Animator itself is
    // registered below.
    RegisterClassCallbacks_RuntimeAnimatorController();
    RegisterClassCallbacks_AnimatorController();
    RegisterClassCallbacks_AnimatorOverrideController();
    RegisterClassCallbacks_Avatar();
    RegisterClassCallbacks_Animator();
    RegisterClassCallbacks_Physics2DSettings();
    RegisterClassCallbacks_Rigidbody2D();
    RegisterClassCallbacks_Joint2D();
    // The list has no end marker and no count to update. A new class needs its call here and an
    // include that declares the function. A forgotten include fails to compile, and a function
    // that no longer exists fails to link, but a forgotten call builds without complaint and
    // leaves the class unregistered.
    RegisterClassCallbacks_PhysicsMaterial2D();
}
