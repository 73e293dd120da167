using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using QuarnTests.Content;
using Object = QuarnEngine.Object;

namespace QuarnTests
{
    // The test bundle's script content as the player loads it (run with --scene ScriptFields):
    // each field kind of the described script, its references into the scene and the shared
    // assets, prefabs whose clones own their references, and scriptable objects.
    public class ContentTests
    {
        // Each case: what, the described value, the loaded value.
        static void ExpectAll(object[][] cases)
        {
            foreach (object[] c in cases)
                Assert.AreEqual(c[1], c[2], (string)c[0]);
        }

        static EveryKind Fixture()
        {
            GameObject go = GameObject.Find("Fixture");
            Assert.IsTrue(go != null, "the ScriptFields scene is loaded (--scene ScriptFields)");
            return go.GetComponent<EveryKind>();
        }

        [Test]
        public static IEnumerator SingleValuesOfEveryKindReadBackAsDescribed()
        {
            yield return null;
            EveryKind k = Fixture();
            ExpectAll(new object[][] {
                new object[] {"bool", true, k.flag},
                new object[] {"byte", (byte)200, k.small},
                new object[] {"int", -123456, k.count},
                new object[] {"float", 0.25f, k.ratio},
                new object[] {"double", 2.5e-10, k.precise},
                new object[] {"string", "fields \u00e9", k.text},
                new object[] {"byte enum", Mood.Bright, k.mood},
                new object[] {"int enum", Phase.Far, k.phase},
                new object[] {"Vector2", new Vector2(1, 2), k.v2},
                new object[] {"Vector3", new Vector3(3, 4, 5), k.v3},
                new object[] {"Vector4", new Vector4(6, 7, 8, 9), k.v4},
                new object[] {"Rect", new Rect(10, 11, 12, 13), k.rect},
                new object[] {"Quaternion", new Quaternion(0, 0, 0.6f, 0.8f), k.rotation},
                new object[] {"Matrix4x4 row 0 column 1", 5f, k.matrix[0, 1]},
                new object[] {"Matrix4x4 row 2 column 3", -2f, k.matrix[2, 3]},
                new object[] {"Matrix4x4 row 1 column 0", 0f, k.matrix[1, 0]},
                new object[] {"Bounds centre", new Vector3(1, 2, 3), k.bounds.center},
                new object[] {"Bounds extents", new Vector3(0.5f, 1, 1.5f), k.bounds.extents},
                new object[] {"Color", new Color(0.25f, 0.5f, 0.75f, 1), k.color},
                new object[] {"Color32", "1 2 3 4", k.color32.r + " " + k.color32.g + " " + k.color32.b + " " + k.color32.a},
                new object[] {"LayerMask", 72, k.mask.value},
                new object[] {"curve keys", 2, k.curve.length},
                new object[] {"curve at 1", 2f, k.curve.Evaluate(1)},
                new object[] {"curve key 1", 3f, k.curve[1].value},
                new object[] {"gradient at 0", new Color(1, 0, 0, 1), k.gradient.Evaluate(0)},
                new object[] {"gradient at 1", new Color(0, 0, 1, 1), k.gradient.Evaluate(1)},
                new object[] {"RectOffset", "1 2 3 4", k.offset.left + " " + k.offset.right + " " + k.offset.top + " " + k.offset.bottom},
                new object[] {"GUIStyle made", true, k.style != null},
            });
        }

        [Test]
        public static IEnumerator ReferencesReachTheSceneAndTheSharedAssets()
        {
            yield return null;
            EveryKind k = Fixture();
            GameObject other = GameObject.Find("Other"), second = GameObject.Find("Second");
            ExpectAll(new object[][] {
                new object[] {"texture of the game bundle", "TileAtlas", k.texture.name},
                new object[] {"material of the game bundle", "TileMaterial", k.material.name},
                new object[] {"another script", other.GetComponent<Peer>(), k.peer},
                new object[] {"its field", 42, k.peer.number},
                new object[] {"a reference back", k, k.peer.back},
                new object[] {"a game object", other, k.target},
                new object[] {"a transform", other.transform, k.place},
                new object[] {"itself", k, k.self},
                new object[] {"a script that references nothing", true, second.GetComponent<Peer>().back == null},
            });
        }

        [Test]
        public static IEnumerator NestedObjectsArraysAndListsReadBack()
        {
            yield return null;
            EveryKind k = Fixture();
            Peer other = GameObject.Find("Other").GetComponent<Peer>(), second = GameObject.Find("Second").GetComponent<Peer>();
            ExpectAll(new object[][] {
                new object[] {"nested float", 1.5f, k.settings.speed},
                new object[] {"nested in nested", "3 inner (1.0, 2.0)", k.settings.entry.id + " " + k.settings.entry.label + " " + k.settings.entry.at},
                new object[] {"reference in a nested object", second, k.settings.entry.peer},
                new object[] {"list of nested objects", "4a 5b", k.settings.entries[0].id + k.settings.entries[0].label + " " + k.settings.entries[1].id + k.settings.entries[1].label},
                new object[] {"reference in a list element", other, k.settings.entries[1].peer},
                new object[] {"bool array", "True False True", string.Join(" ", Array.ConvertAll(k.flags, b => b.ToString()))},
                new object[] {"byte array", "1 2 255", string.Join(" ", Array.ConvertAll(k.bytes, b => b.ToString()))},
                new object[] {"int array", "3 -4 5", string.Join(" ", Array.ConvertAll(k.numbers, b => b.ToString()))},
                new object[] {"float list", "0.5 1.5", k.ratios.Count == 2 ? k.ratios[0] + " " + k.ratios[1] : "count " + k.ratios.Count},
                new object[] {"string array", "one||three", string.Join("|", k.words)},
                new object[] {"string list", "x", string.Join("|", k.names.ToArray())},
                new object[] {"byte enum array", "Calm Bright", k.moods[0] + " " + k.moods[1]},
                new object[] {"int enum list", "Far First", k.phases[0] + " " + k.phases[1]},
                new object[] {"Vector2 array", new Vector2(1, 2), k.points2[0]},
                new object[] {"Vector3 list", new Vector3(4, 5, 6), k.points3[1]},
                new object[] {"Vector4 array", new Vector4(1, 2, 3, 4), k.points4[0]},
                new object[] {"Quaternion array", Quaternion.identity, k.rotations[0]},
                new object[] {"Matrix4x4 array", 7f, k.matrices[0][0, 3]},
                new object[] {"Color list", new Color(0, 0, 1, 0.5f), k.colors[1]},
                new object[] {"Color32 array", (byte)255, k.colors32[0].a},
                new object[] {"Rect array", new Rect(1, 2, 3, 4), k.rects[0]},
                new object[] {"LayerMask array", 5, k.masks[0].value},
                new object[] {"RectOffset array", 8, k.offsets[0].bottom},
                new object[] {"GUIStyle list", 2, k.styles.Count},
                new object[] {"reference array", other, k.peers[0]},
                new object[] {"null in a reference array", true, k.peers[1] == null},
                new object[] {"last of a reference array", second, k.peers[2]},
                new object[] {"game object list", second.gameObject, k.targets[0]},
                new object[] {"texture array", "Background TextSheet", k.textures[0].name + " " + k.textures[1].name},
                new object[] {"nested array", "1 first 2 ", k.entries[0].id + " " + k.entries[0].label + " " + k.entries[1].id + " " + k.entries[1].label},
                new object[] {"reference in a nested array", second, k.entries[0].peer},
                new object[] {"list of nested objects with lists", "2 9", k.settingsList[0].speed + " " + k.settingsList[0].entries[0].id},
            });
        }

        // A prefab of two scripts that refer to each other and to a child: the clone's
        // references lead into the clone; a reference to an asset stays the asset.
        [Test]
        public static IEnumerator PrefabClonesOwnTheirReferences()
        {
            var prefab = (GameObject)Resources.Load("fixtures/pair");
            Assert.IsTrue(prefab != null, "the resources index lists the prefab");
            var clone = (GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
            yield return null;
            PairHead head = clone.GetComponent<PairHead>(), prefabHead = prefab.GetComponent<PairHead>();
            PairTail tail = clone.GetComponent<PairTail>();
            Transform child = clone.transform.GetChild(0);
            ExpectAll(new object[][] {
                new object[] {"clone's name", "Pair(Clone)", clone.name},
                new object[] {"head's tail is the clone's", tail, head.tail},
                new object[] {"tail's head is the clone's", head, tail.head},
                new object[] {"the child is the clone's", child, head.child},
                new object[] {"the child object is the clone's", child.gameObject, head.childObject},
                new object[] {"the prefab keeps its own", prefab.GetComponent<PairTail>(), prefabHead.tail},
                new object[] {"an asset stays the asset", prefabHead.outside, head.outside},
                new object[] {"a value is copied", 3, tail.weight},
            });
            Assert.IsTrue(head.tail != prefabHead.tail, "the clone's references are not the prefab's");
        }

        // A prefab described with a repeat: each cell has its index, and every cell's
        // reference to the first cell leads to the clone's first cell.
        [Test]
        public static IEnumerator RepeatedPrefabCellsKeepTheirIndices()
        {
            var clone = (GameObject)Object.Instantiate(Resources.Load("fixtures/row"), Vector3.zero, Quaternion.identity);
            yield return null;
            Cell[] cells = clone.GetComponentsInChildren<Cell>();
            Assert.AreEqual(4, cells.Length, "cells");
            for (int i = 0; i < cells.Length; ++i)
            {
                Assert.AreEqual(i, cells[i].index, "index of cell " + i);
                Assert.AreEqual(0.25f + 0.5f * i, cells[i].offset, "offset of cell " + i);
                Assert.AreEqual(cells[0], cells[i].next, "cell " + i + "'s reference to the first cell");
                Assert.AreEqual(new Vector3(i, 0, 0), cells[i].transform.localPosition, "position of cell " + i);
            }
        }

        // A scriptable object stands alone in an asset file, listed in the resources index.
        [Test]
        public static void ScriptableObjectsStandAlone()
        {
            var warm = Resources.Load("fixtures/palette") as Palette;
            Assert.IsTrue(warm != null, "the palette loads as its script class");
            ExpectAll(new object[][] {
                new object[] {"title", "warm", warm.title},
                new object[] {"colours", 2, warm.swatches.Length},
                new object[] {"second colour", new Color(1, 0, 0, 1), warm.swatches[1]},
                new object[] {"the palette it refers to", "cool", warm.next.title},
                new object[] {"whose reference is null", true, warm.next.next == null},
            });
        }
    }
}
