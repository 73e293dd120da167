#!/usr/bin/env python3
"""Writes the test bundle's "Humanoid" scene (Data/TestBundle/Scenes/Humanoid.json) and its assets
(Data/TestBundle/humanoid.assets.json), seen from above (x right, z up the screen):

- "Figure": a box figure (each figure with a HumanoidProbe counting its IK callbacks) of 17 human bones (avatar "Figure") whose controller's one layer (IK
  pass) plays state "Walk" with foot IK: "Left Arm Down-Up" from -1 to 1 over 1 s, RootT.z = t
  (looping), the foot goals fixed under the body; root motion applied, so it walks along +z;
- "Mirrored": the same figure and clip through a controller whose state is mirrored;
- "Culled": the same again with culling mode 1 and its renderers far off screen: it still walks;
- "Mover": a generic avatar whose root-motion bone "Body/Motion" follows MotionT.z = t;
- "Optimised": the figure without a Transform per bone, its exposed child "Head" placed at the
  head's node, and "Strip", a flat skinned bar along the right arm skinned by the Animator's
  skeleton, placed at the node of its mesh's root bone (the right upper arm).

Run it after changing the figure: python3 Tools/SceneContent/make-humanoid.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
QUAD = "sharedassets0.assets:@Quad"
STRIP_MATERIAL = "skinning.assets:@Bar Material"
MATERIAL = "sharedassets0.assets:@TileMaterial"

# name, parent, local translation, human bone
BONES = [
    ("Hips", None, (0, 1, 0), "Hips"),
    ("LeftUpperLeg", "Hips", (-0.1, 0, 0), "LeftUpperLeg"),
    ("LeftLowerLeg", "LeftUpperLeg", (0, -0.45, 0), "LeftLowerLeg"),
    ("LeftFoot", "LeftLowerLeg", (0, -0.45, 0), "LeftFoot"),
    ("RightUpperLeg", "Hips", (0.1, 0, 0), "RightUpperLeg"),
    ("RightLowerLeg", "RightUpperLeg", (0, -0.45, 0), "RightLowerLeg"),
    ("RightFoot", "RightLowerLeg", (0, -0.45, 0), "RightFoot"),
    ("Spine", "Hips", (0, 0.1, 0), "Spine"),
    ("Chest", "Spine", (0, 0.2, 0), "Chest"),
    ("Neck", "Chest", (0, 0.25, 0), "Neck"),
    ("Head", "Neck", (0, 0.1, 0), "Head"),
    ("LeftUpperArm", "Chest", (-0.2, 0.2, 0), "LeftUpperArm"),
    ("LeftLowerArm", "LeftUpperArm", (-0.25, 0, 0), "LeftLowerArm"),
    ("LeftHand", "LeftLowerArm", (-0.25, 0, 0), "LeftHand"),
    ("RightUpperArm", "Chest", (0.2, 0.2, 0), "RightUpperArm"),
    ("RightLowerArm", "RightUpperArm", (0.25, 0, 0), "RightLowerArm"),
    ("RightHand", "RightLowerArm", (0.25, 0, 0), "RightHand"),
]
# The right upper arm's path in the avatar: the skinned strip's first bone.
ARM = "Hips/Spine/Chest/RightUpperArm"
# Bones that carry a box (a quad facing up), and its size.
BOXES = {"Hips": 0.3, "Head": 0.25, "LeftHand": 0.15, "RightHand": 0.15, "LeftFoot": 0.15, "RightFoot": 0.15}
FACE_UP = {"x": 0.7071068, "y": 0.0, "z": 0.0, "w": 0.7071068}


def vec(x=0.0, y=0.0, z=0.0):
    return {"x": x, "y": y, "z": z}


def state(name, clip, mirror=False):
    return {"data": {"m_NameID": {"$crc32": name}, "m_PathID": {"$crc32": "Base Layer." + name}, "m_Speed": 1, "m_IKOnFeet": True,
                     "m_Mirror": mirror, "m_Loop": True, "m_BlendTreeConstantIndexArray": [0],
                     "m_LeafInfoArray": [{"m_IDArray": [{"$crc32": clip}], "m_IndexOffset": 0}],
                     "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {
                         "m_BlendEventID": 4294967295, "m_BlendEventYID": 4294967295, "m_ClipID": {"$crc32": clip}, "m_Duration": 1}}]}}]}}


def controller(name, clip, state_name, mirror=False):
    return {"class": "AnimatorController", "name": name, "fields": {
        "m_Name": name, "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_DefaultWeight": 1, "m_IKPass": True,
                                       "m_BodyMask": {"word0": 4294967295, "word1": 4294967295}}}],
            "m_StateMachineArray": [{"data": {"m_DefaultState": 0, "m_MotionSetCount": 1, "m_StateConstantArray": [state(state_name, clip, mirror)]}}],
            "m_Values": {"data": {"m_ValueArray": []}}},
        "m_TOS": [{"first": {"$crc32": state_name}, "second": state_name}],
        "m_AnimationClips": ["@" + clip]}}


def assets():
    bones = [{"name": "Root"}]
    for name, parent, t, human in BONES:
        bone = {"name": name, "parent": parent or "Root", "t": list(t), "human": human}
        if name.endswith("Foot"):
            bone["axes"] = {"min": [-1, -1, -1], "max": [1, 1, 1], "type": 1, "length": 0.1}
        bones.append(bone)
    goal = lambda value, keys: {"value": value, "keys": [{"time": 0, "value": v} for v in keys]}
    walk = {"$generate": "muscleclip", "name": "Walk", "stop": 1, "loop": True, "curves": [
        {"value": "Left Arm Down-Up", "keys": [{"time": 0, "value": -1}, {"time": 1, "value": 1}]},
        {"value": "RootT.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        goal("RootT.y", [1]),
        goal("LeftFootT.x", [-0.1]), goal("LeftFootT.y", [-0.95]),
        goal("RightFootT.x", [0.1]), goal("RightFootT.y", [-0.95])]}
    slide = {"$generate": "muscleclip", "name": "Slide", "stop": 1, "loop": True, "curves": [
        goal("MotionT.x", [0]), goal("MotionT.y", [0]),
        {"value": "MotionT.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"path": "Body/Motion", "class": 4, "attribute": "m_LocalPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 1]}]}]}
    return {"objects": [
        {"class": "Avatar", "name": "Figure", "fields": {"$generate": "avatar", "name": "Figure", "scale": 1, "bones": bones}},
        {"class": "Avatar", "name": "Mover", "fields": {"$generate": "avatar", "name": "Mover", "rootMotionBone": "Motion", "bones": [
            {"name": "Root"}, {"name": "Body", "parent": "Root"}, {"name": "Motion", "parent": "Body"}]}},
        {"class": "Mesh", "name": "Strip", "fields": {"$generate": "mesh", "name": "Strip", "shape": "bar", "size": [0.5, 0.12], "cells": 4,
                                                      "facing": "up", "bones": [ARM, ARM + "/RightLowerArm", ARM + "/RightLowerArm/RightHand"],
                                                      "rootBone": "RightUpperArm"}},
        {"class": "AnimationClip", "name": "Walk", "fields": walk},
        {"class": "AnimationClip", "name": "Slide", "fields": slide},
        controller("Walker", "Walk", "Walk"),
        controller("MirrorWalker", "Walk", "Walk", mirror=True),
        controller("Slider", "Slide", "Slide"),
    ]}


class Scene:
    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, position=None, rotation=None, scale=None, components=()):
        comps = [{"first": 4, "second": "@%s/Transform" % name}] + [{"first": cid, "second": "@%s/%s" % (name, cname)} for cid, cname, _ in components]
        self.objects.append({"class": "GameObject", "name": name, "fields": {"m_Component": comps, "m_Name": name.split("|")[-1], "m_IsActive": True}})
        t = {"m_GameObject": "@" + name, "m_LocalPosition": position or vec()}
        if parent:
            t["m_Father"] = "@%s/Transform" % parent
        if rotation:
            t["m_LocalRotation"] = rotation
        if scale:
            t["m_LocalScale"] = scale
        self.objects.append({"class": "Transform", "name": name + "/Transform", "fields": t})
        for cid, cname, fields in components:
            f = {"m_GameObject": "@" + name}
            f.update(fields)
            entry = {"class": {23: "MeshRenderer", 33: "MeshFilter", 95: "Animator", 20: "Camera", 114: "MonoBehaviour", 137: "SkinnedMeshRenderer"}[cid], "name": "%s/%s" % (name, cname)}
            if "$script" in f:
                entry["script"] = f.pop("$script")
            entry["fields"] = f
            self.objects.append(entry)

    def finish(self):
        # Each Transform lists its children.
        children = {}
        for o in self.objects:
            if o["class"] == "Transform" and "m_Father" in o["fields"]:
                children.setdefault(o["fields"]["m_Father"], []).append("@" + o["name"])
        for o in self.objects:
            if o["class"] == "Transform" and ("@" + o["name"]) in children:
                o["fields"]["m_Children"] = children["@" + o["name"]]
        return {"objects": self.objects}


def box(scene, owner, size):
    scene.add(owner + "|Box", owner, rotation=FACE_UP, scale=vec(size, size, size),
              components=[(33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [MATERIAL]})])


def figure(scene, name, x, controller_name, culling=0, hierarchy=True):
    scene.add(name, position=vec(x, 0, -2), components=[(95, "Animator", {
        "m_Enabled": True, "m_Avatar": "humanoid.assets:@Figure", "m_Controller": "humanoid.assets:@" + controller_name,
        "m_CullingMode": culling, "m_ApplyRootMotion": True, "m_HasTransformHierarchy": hierarchy}),
        (114, "Probe", {"m_Enabled": True, "$script": "QuarnTests.Content.HumanoidProbe"})])
    if not hierarchy:
        # One exposed child: the head's box, placed at the head's node.
        scene.add(name + "|Head", name)
        box(scene, name + "|Head", BOXES["Head"])
        # Skinned by the Animator's skeleton (no bone Transforms), along the right arm.
        scene.add(name + "|Strip", name, components=[(137, "SkinnedMeshRenderer", {
            "m_Enabled": True, "m_Materials": [STRIP_MATERIAL], "m_Quality": 2, "m_Mesh": "humanoid.assets:@Strip", "m_Bones": [],
            "m_UpdateWhenOffscreen": True, "m_DirtyAABB": True})])
        return
    for bone, parent, t, _ in BONES:
        scene.add(name + "|" + bone, name + "|" + (parent or ""), position=vec(*t)) if parent else scene.add(name + "|" + bone, name, position=vec(*t))
        if bone in BOXES:
            box(scene, name + "|" + bone, BOXES[bone])


def scene():
    s = Scene()
    s.add("Main Camera", position=vec(0, 10, 0), rotation=FACE_UP, components=[(20, "Camera", {
        "m_Enabled": True, "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0.1, "g": 0.1, "b": 0.15, "a": 1}, "orthographic": True,
        "orthographic size": 3, "near clip plane": 0.3, "far clip plane": 100, "m_Depth": -1})])
    figure(s, "Figure", -3, "Walker")
    figure(s, "Mirrored", -1, "MirrorWalker")
    figure(s, "Culled", 40, "Walker", culling=1)
    s.add("Mover", position=vec(1, 0, -2), components=[(95, "Animator", {
        "m_Enabled": True, "m_Avatar": "humanoid.assets:@Mover", "m_Controller": "humanoid.assets:@Slider", "m_CullingMode": 0,
        "m_ApplyRootMotion": True, "m_HasTransformHierarchy": True})])
    s.add("Mover|Body", "Mover")
    s.add("Mover|Motion", "Mover|Body")
    box(s, "Mover|Motion", 0.3)
    figure(s, "Optimised", 3, "Walker", hierarchy=False)
    return s.finish()


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        f.write("{\n  \"objects\": [\n")
        f.write(",\n".join("    " + json.dumps(o) for o in data["objects"]))
        f.write("\n  ]\n}\n")


write("Data/TestBundle/humanoid.assets.json", assets())
write("Data/TestBundle/Scenes/Humanoid.json", scene())
