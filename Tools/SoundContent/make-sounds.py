#!/usr/bin/env python3
"""Writes Data/Bundle/sounds.assets.json from Data/Sounds/sounds.json: one short clip per sound
name (the tone generator's parameters: waveform, frequency and its sweep, envelope), and the
two sound players as prefabs: "GameSoundPlayer" (the game scene's) and "UiSoundPlayer" (the
start-up scene's), each with four channel children and the list of its clips.

Run it after changing the sounds: python3 Tools/SoundContent/make-sounds.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INTERFACE = ("buttonPress", "buttonRelease", "buttonClick", "key")


def main():
    with open(os.path.join(ROOT, "Data", "Sounds", "sounds.json")) as f:
        table = json.load(f)
    rate = table["sampleRate"]
    objects = []
    for name, tone in table["sounds"].items():
        request = {"$generate": "wavTone", "sampleRate": rate}
        request.update(tone)
        objects.append({"class": "AudioClip", "name": name,
                        "fields": {"m_Name": name, "m_3D": False, "m_Stream": 0, "m_AudioData": request}})

    def player(name, script, clips):
        comps = [{"first": 4, "second": "@%s/Transform" % name}, {"first": 82, "second": "@%s/AudioSource" % name},
                 {"first": 114, "second": "@%s/Player" % name}]
        objects.append({"class": "GameObject", "name": name, "fields": {"m_Component": comps, "m_Name": name, "m_IsActive": True}})
        children = ["@%s Channel %d/Transform" % (name, i) for i in range(4)]
        objects.append({"class": "Transform", "name": name + "/Transform", "fields": {"m_GameObject": "@" + name, "m_Children": children}})
        objects.append({"class": "AudioSource", "name": name + "/AudioSource",
                        "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "m_PlayOnAwake": False}})
        objects.append({"class": "MonoBehaviour", "name": name + "/Player", "script": script,
                        "fields": {"m_GameObject": "@" + name, "m_Enabled": True,
                                   "clips": [{"clip": "@" + c, "name": ""} for c in clips]}})
        for i in range(4):
            c = "%s Channel %d" % (name, i)
            objects.append({"class": "GameObject", "name": c,
                            "fields": {"m_Component": [{"first": 4, "second": "@%s/Transform" % c}, {"first": 82, "second": "@%s/AudioSource" % c},
                                                       {"first": 114, "second": "@%s/Channel" % c}], "m_Name": "Channel %d" % i, "m_IsActive": True}})
            objects.append({"class": "Transform", "name": c + "/Transform", "fields": {"m_GameObject": "@" + c, "m_Father": "@%s/Transform" % name}})
            objects.append({"class": "AudioSource", "name": c + "/AudioSource",
                            "fields": {"m_GameObject": "@" + c, "m_Enabled": True, "m_PlayOnAwake": False}})
            objects.append({"class": "MonoBehaviour", "name": c + "/Channel", "script": "ComponentLookupA",
                            "fields": {"m_GameObject": "@" + c, "m_Enabled": True, "source": "@%s/AudioSource" % c}})

    names = list(table["sounds"])
    player("GameSoundPlayer", "GameSoundPlayer", [n for n in names if n not in INTERFACE])
    player("UiSoundPlayer", "UiSoundPlayer", [n for n in names if n in INTERFACE])
    with open(os.path.join(ROOT, "Data", "Bundle", "sounds.assets.json"), "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in objects))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
