#!/usr/bin/env python3
"""Writes the test bundle's "PhysicsRig" scene (Data/TestBundle/Scenes/PhysicsRig.json): the 3D
physics periphery side by side on one ground.

- a hinge chain: a body held by a fixed joint, five links hanging from it by hinges;
- a spring pair: a bob hanging by a spring joint under a kinematic top;
- a limb: an arm hanging by a character joint from a kinematic shoulder;
- a controller course (lanes along +x): a low step (0.2), a high step (1.0), a 30 and a 60 degree
  ramp and a wall, each with a walker (a character controller) at its start;
- a four-wheel body;
- a tearable cloth (a 2 x 2 sheet of 12 x 12 cells, upright) hanging from two posts, in front of
  the camera, drawn by a cloth renderer in red; its top corners rest in two posts.

Run it after changing the rig: python3 Tools/SceneContent/make-physics-rig.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CUBE = "quarn default resources:@Cube"
SOLID = "lighting.assets:@Solid"


def vec(x=0.0, y=0.0, z=0.0):
    return {"x": x, "y": y, "z": z}


def about(axis, degrees):
    r = math.radians(degrees) / 2.0
    q = {"x": 0.0, "y": 0.0, "z": 0.0, "w": round(math.cos(r), 7)}
    q[axis] = round(math.sin(r), 7)
    return q


class Scene:
    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, position=None, rotation=None, scale=None, components=()):
        """A game object with its transform and components: (class id, class, fields) each."""
        comps = [{"first": 4, "second": "@%s/Transform" % name}]
        described = []
        for cid, kind, fields in components:
            comps.append({"first": cid, "second": "@%s/%s" % (name, kind)})
            described.append({"class": kind, "name": "%s/%s" % (name, kind), "fields": dict({"m_GameObject": "@" + name}, **fields)})
        self.objects.append({"class": "GameObject", "name": name,
                             "fields": {"m_Component": comps, "m_Name": name.split("/")[-1], "m_IsActive": True}})
        t = {"m_GameObject": "@" + name, "m_LocalPosition": position or vec(), "m_LocalRotation": rotation or about("x", 0),
             "m_LocalScale": scale or vec(1, 1, 1)}
        if parent:
            t["m_Father"] = "@%s/Transform" % parent
        self.objects.append({"class": "Transform", "name": name + "/Transform", "fields": t})
        self.objects.extend(described)
        return name

    def write(self, path):
        kids = {}
        for o in self.objects:
            if o["class"] == "Transform" and "m_Father" in o["fields"]:
                kids.setdefault(o["fields"]["m_Father"], []).append("@" + o["name"])
        for o in self.objects:
            if o["class"] == "Transform" and ("@" + o["name"]) in kids:
                o["fields"]["m_Children"] = kids["@" + o["name"]]
        with open(path, "w") as f:
            f.write('{\n  "objects": [\n')
            f.write(",\n".join("    " + json.dumps(o) for o in self.objects))
            f.write("\n  ]\n}\n")


def shown(material=SOLID, mesh=CUBE):
    return [(33, "MeshFilter", {"m_Mesh": mesh}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [material]})]


def box(size, trigger=False):
    return (65, "BoxCollider", {"m_Enabled": True, "m_IsTrigger": trigger, "m_Size": vec(*size), "m_Center": vec()})


def body(mass=1.0, kinematic=False):
    return (54, "Rigidbody", {"m_Mass": mass, "m_IsKinematic": kinematic, "m_UseGravity": True})


def static_box(scene, name, position, size, rotation=None, visible=True):
    scene.add(name, position=position, rotation=rotation, scale=vec(*size),
              components=(shown() if visible else []) + [box((1, 1, 1))])


def main():
    s = Scene()
    s.objects.append({"class": "RenderSettings", "name": "RenderSettings",
                      "fields": {"m_AmbientLight": {"r": 0.4, "g": 0.4, "b": 0.4, "a": 1}}})
    s.add("Main Camera", position=vec(0, 2.5, -5),
          components=[(20, "Camera", {"m_Enabled": True, "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0.1, "g": 0.15, "b": 0.3, "a": 1},
                                      "orthographic": False, "field of view": 60, "near clip plane": 0.3, "far clip plane": 80,
                                      "m_Depth": -1})])
    s.objects[-3]["fields"]["m_Tag"] = 5  # the main camera
    s.add("Sun", position=vec(0, 10, -5), rotation=about("x", 30),
          components=[(108, "Light", {"m_Enabled": True, "m_Type": 1, "m_Color": {"r": 1, "g": 1, "b": 1, "a": 1}, "m_Intensity": 0.6})])
    static_box(s, "Ground", vec(0, -0.5, 10), (80, 1, 60), visible=False)

    # The hinge chain: links 0.5 long, hinged about z at their top ends.
    s.add("Chain Anchor", position=vec(-10, 8, 0), scale=vec(0.3, 0.3, 0.3),
          components=shown() + [box((1, 1, 1)), body(), (138, "FixedJoint", {})])
    above = "Chain Anchor"
    for i in range(5):
        name = "Link %d" % i
        s.add(name, position=vec(-10, 8 - 0.4 - 0.5 * i, 0), scale=vec(0.1, 0.5, 0.1),
              components=shown() + [box((1, 1, 1)), body(0.5),
                                    (59, "HingeJoint", {"m_ConnectedBody": "@%s/Rigidbody" % above, "m_Anchor": vec(0, 0.5, 0),
                                                        "m_Axis": vec(0, 0, 1), "m_AutoConfigureConnectedAnchor": True})])
        above = name

    # The spring pair and the limb.
    s.add("Spring Top", position=vec(-7, 6, 0), scale=vec(0.3, 0.3, 0.3), components=shown() + [box((1, 1, 1)), body(1, True)])
    s.add("Spring Bob", position=vec(-7, 5, 0), scale=vec(0.4, 0.4, 0.4),
          components=shown() + [box((1, 1, 1)), body(1),
                                (145, "SpringJoint", {"m_ConnectedBody": "@Spring Top/Rigidbody", "m_Anchor": vec(0, 0, 0),
                                                      "m_Spring": 50, "m_Damper": 5, "m_MinDistance": 0, "m_MaxDistance": 0})])
    s.add("Shoulder", position=vec(-4, 6, 0), scale=vec(0.3, 0.3, 0.3), components=shown() + [box((1, 1, 1)), body(1, True)])
    s.add("Arm", position=vec(-3.3, 6, 0), rotation=about("z", 90), scale=vec(0.15, 1.0, 0.15),
          components=shown() + [box((1, 1, 1)), body(1),
                                (144, "CharacterJoint", {"m_ConnectedBody": "@Shoulder/Rigidbody", "m_Anchor": vec(0, 0.5, 0),
                                                         "m_Axis": vec(1, 0, 0), "m_SwingAxis": vec(0, 0, 1)})])

    # The controller course, lanes at z = 10 ... 18 running along +x from x = 0.
    static_box(s, "Low Step", vec(6, 0.1, 10), (6, 0.2, 1.5))
    static_box(s, "High Step", vec(6, 0.5, 12), (6, 1.0, 1.5))
    for name, z, degrees in (("Gentle Ramp", 14, 30.0), ("Steep Ramp", 16, 60.0)):
        a, length, thick = math.radians(degrees), 4.0, 0.2
        static_box(s, name, vec(2 + length * math.cos(a) + thick * math.sin(a), length * math.sin(a) - thick * math.cos(a), z),
                   (2 * length, 2 * thick, 1.5), rotation=about("z", degrees))
    static_box(s, "Wall", vec(5, 2, 18), (0.2, 4, 1.5))
    for lane, z in (("Low", 10), ("High", 12), ("Gentle", 14), ("Steep", 16), ("Wall", 18)):
        s.add("Walker " + lane, position=vec(0, 1.1, z),
              components=[(143, "CharacterController", {"m_Height": 2.0, "m_Radius": 0.3, "m_SlopeLimit": 45,
                                                        "m_StepOffset": 0.3, "m_SkinWidth": 0.08, "m_MinMoveDistance": 0,
                                                        "m_Center": vec()})])

    # The four-wheel body: springs of 200 under a body of 8.
    s.add("Car", position=vec(12, 0.9, 0), components=shown() + [box((2, 0.5, 4)), body(8)])
    for i in range(4):
        at = vec(1.0 if i & 1 else -1.0, -0.25, 1.5 if i & 2 else -1.5)
        s.add("Car/Wheel %d" % i, parent="Car", position=at,
              components=[(146, "WheelCollider", {"m_Enabled": True, "m_Center": vec(), "m_Radius": 0.3, "m_SuspensionDistance": 0.3,
                                                  "m_SuspensionSpring": {"spring": 200, "damper": 40, "targetPosition": 0},
                                                  "m_Mass": 1})])

    # The cloth: a sheet upright in the x-y plane facing the camera, its top corners held by two
    # posts.
    static_box(s, "Post Left", vec(-1, 4, 1), (0.15, 0.3, 0.3))
    static_box(s, "Post Right", vec(1, 4, 1), (0.15, 0.3, 0.3))
    s.add("Cloth", position=vec(0, 3, 1), rotation=about("x", -90),
          components=[(160, "InteractiveCloth", {"m_Enabled": True, "m_Mesh": "physics.assets:@Cloth Sheet", "m_Thickness": 0.1,
                                                 "m_BendingStiffness": 0.2, "m_Damping": 0.2, "m_TearFactor": 0.5,
                                                 "m_AttachedColliders": [
                                                     {"m_Collider": "@Post Left/BoxCollider", "m_TwoWayInteraction": False, "m_Tearable": False},
                                                     {"m_Collider": "@Post Right/BoxCollider", "m_TwoWayInteraction": False, "m_Tearable": False}]}),
                      (161, "ClothRenderer", {"m_Enabled": True, "m_Materials": ["physics.assets:@Cloth"], "m_PauseWhenNotVisible": True})])
    s.write(os.path.join(ROOT, "Data", "TestBundle", "Scenes", "PhysicsRig.json"))


if __name__ == "__main__":
    main()
