// Animator clips made from keyed curves: "muscleclip" turns curves of generic properties (a
// path, a class, an attribute and keys) into the stored fields of an AnimationClip that the
// Animator plays: the muscle clip (a key stream for streamed curves, a frame table for dense
// ones, one value per constant one; the layout of its values; each curve's first and last value;
// the clip's times and loop settings), the clip's binding constant (one generic binding per
// value) and its events.
//
//   {"$generate": "muscleclip", "name": "Walk", "stop": 1, "loop": true, "sampleRate": 30,
//    "curves": [{"path": "A", "class": 4, "attribute": "m_LocalPosition", "store": "streamed",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]},
//               {"path": "C", "class": 114, "script": "QuarnTests.Content.AnimatorProbe", "attribute": "value",
//                "keys": [{"time": 0, "value": 4}]}],
//    "events": [{"time": 0.5, "functionName": "Stepped"}]}
//
// Keys interpolate as the engine's curves do (Hermite segments), with each key's slopes given or,
// when left out, those of straight lines between the keys. A value whose keys are all equal goes
// to the constant store; others to the store they name ("streamed" unless "dense"). Transform
// attributes are "m_LocalPosition", "m_LocalRotation" (x, y, z, w) and "m_LocalScale"; other
// classes take one number, their attribute hashed as the engine hashes it. A curve may instead
// name one of the built-in clip values ({"value": "RootT.z", "keys": ...}): the Animator carries
// it, and the clip's value index, reference frames at its ends (motion, root, feet) and settings
// ("mirror", "loopBlendOrientation", "loopBlendPositionY", "loopBlendPositionXZ",
// "keepOriginalOrientation", "keepOriginalPositionY", "keepOriginalPositionXZ", "heightFromFeet",
// "level", "cycleOffset", "orientationOffsetY") follow from it.
//
// Avatars made from a bone table: "avatar" turns bones (a name, the parent's name, the local
// translation, rotation and scale, optionally muscle axes, a human bone and a finger place) into
// an Avatar's stored fields: the skeleton with each node's path hash and name hash, the reference
// and default poses, the human (the same skeleton, its bone and hand maps, the body frame of the
// reference pose) or, without one, the root-motion skeleton from the root to the named bone, the
// name table of the paths and the blob's size.
//
//   {"$generate": "avatar", "name": "Figure", "scale": 1, "rootMotionBone": "Motion",
//    "bones": [{"name": "Root"},
//              {"name": "Hips", "parent": "Root", "t": [0, 1, 0], "human": "Hips",
//               "axes": {"min": [-1, -1, -1], "max": [1, 1, 1], "type": 1, "length": 0.1}},
//              {"name": "Thumb1", "parent": "Hips", "finger": {"hand": "left", "index": 0}}]}
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animator/Kinesto/ClipMotion.h"
#include "Runtime/Animator/Kinesto/HumanSkeleton.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Tools/BundleBuilder/BundleScripts.h"
#include "Tools/BundleBuilder/ContentError.h"
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kScriptClassID = 114;
constexpr int kAnimatorClassID = 95;
constexpr double kMaxTime = 3600.0;
constexpr int kMaxFrames = 100000;

enum CurveStore
{
    kStreamedStore,
    kDenseStore,
    kConstantStore,
};

struct ClipCurve
{
    Json binding;                    // the stored GenericBinding
    uint32_t type = 1;               // value kind of the layout
    uint32_t id = 0;                 // the layout's ID of the value
    std::vector<AnimationCurve> lanes; // one curve per float
    CurveStore store = kStreamedStore;
    int slot = -1;                     // for a named muscle clip value, its slot
};


Json Float4Json(kinesto::float4 v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}; }
Json XformJson(const kinesto::xform& x) { return {{"t", Float4Json(x.t)}, {"q", Float4Json(x.q)}, {"s", Float4Json(x.s)}}; }

uint32_t StreamBits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

std::vector<double> KeyNumbers(const Json& value, size_t width, const std::string& what)
{
    std::vector<double> out;
    if (width == 1 && value.is_number())
        return {value.get<double>()};
    if (!value.is_array() || value.size() != width)
        throw ContentError(what + " expects " + (width == 1 ? std::string("a number") : std::to_string(width) + " numbers") + ", got " + value.dump());
    for (const Json& v : value)
    {
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw ContentError(what + " expects numbers, got " + value.dump());
        out.push_back(v.get<double>());
    }
    return out;
}

void CheckCurveKeys(const Json& object, std::initializer_list<const char*> known, const std::string& what)
{
    if (!object.is_object())
        throw ContentError(what + " must be an object, got " + object.dump());
    for (const auto& item : object.items())
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return item.key() == k; }) == known.end())
            throw ContentError(what + ": unknown key \"" + item.key() + "\"");
}

ClipCurve ReadCurveKeys(const Json& c, const std::string& what, ClipCurve curve, Json binding, size_t width);

ClipCurve ReadCurve(const Json& c, size_t index)
{
    const std::string what = "curve " + std::to_string(index);
    CheckCurveKeys(c, {"path", "class", "attribute", "script", "keys", "store", "value"}, what);
    ClipCurve curve;
    Json binding;
    size_t width = 1;
    if (c.contains("value"))
    {
        // One of the built-in clip values (root, goals, muscles, fingers, motion), carried by the
        // Animator itself.
        if (c.contains("path") || c.contains("class") || c.contains("attribute") || c.contains("script") || !c["value"].is_string())
            throw ContentError(what + ": \"value\" names a built-in clip value and takes no path, class or attribute");
        const std::string name = c["value"].get<std::string>();
        curve.id = ComputeCRC32(name);
        curve.slot = kinesto::FindMuscleClipValueSlot(curve.id);
        if (curve.slot < 0 || name != kinesto::MuscleClipValueName(curve.slot))
            throw ContentError(what + ": \"" + name + "\" is no built-in clip value");
        binding = {{"path", 0u}, {"classID", kAnimatorClassID}, {"customType", 0}, {"isPPtrCurve", 0}, {"attribute", curve.id}};
        return ReadCurveKeys(c, what, std::move(curve), std::move(binding), width);
    }
    if (!c.contains("path") || !c["path"].is_string() || !c.contains("attribute") || !c["attribute"].is_string())
        throw ContentError(what + " needs a \"path\" and an \"attribute\"");
    if (!c.contains("class") || !c["class"].is_number_unsigned() || c["class"].get<uint64_t>() >= uint64_t(AnimationBindingRegistry::kClassTableCount))
        throw ContentError(what + ": \"class\" expects a class ID below " + std::to_string(AnimationBindingRegistry::kClassTableCount));
    const std::string path = c["path"].get<std::string>(), attribute = c["attribute"].get<std::string>();
    const int classID = c["class"].get<int>();
    binding = {{"path", path.empty() ? 0u : ComputeCRC32(path)}, {"classID", classID}, {"customType", 0}, {"isPPtrCurve", 0}};
    if (classID == kTransformClassID)
    {
        const char* channels[] = {"m_LocalPosition", "m_LocalRotation", "m_LocalScale"};
        int channel = 0;
        for (int i = 0; i < 3; ++i)
            if (attribute == channels[i])
                channel = i + 1;
        if (channel == 0)
            throw ContentError(what + ": a Transform animates \"m_LocalPosition\", \"m_LocalRotation\" or \"m_LocalScale\", not \"" + attribute + "\"");
        binding["attribute"] = channel;
        width = channel == 2 ? 4 : 3;
        curve.type = channel == 1 ? 6 : channel == 2 ? 7 : 8;
        curve.id = binding["path"].get<uint32_t>();
    }
    else
    {
        binding["attribute"] = ComputeCRC32(attribute);
        curve.id = binding["attribute"].get<uint32_t>();
    }
    if (c.contains("script"))
    {
        if (classID != kScriptClassID || !c["script"].is_string())
            throw ContentError(what + ": \"script\" names the script class of a class 114 field");
        binding["script"] = "mainData:@" + ScriptAssetName(c["script"].get<std::string>());
    }
    return ReadCurveKeys(c, what, std::move(curve), std::move(binding), width);
}

// The store and keys of a curve whose binding is made.
ClipCurve ReadCurveKeys(const Json& c, const std::string& what, ClipCurve curve, Json binding, size_t width)
{
    curve.binding = binding;
    const std::string store = c.value("store", std::string("streamed"));
    if (store != "streamed" && store != "dense")
        throw ContentError(what + ": \"store\" is \"streamed\" or \"dense\", not \"" + store + "\"");
    curve.store = store == "dense" ? kDenseStore : kStreamedStore;

    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        throw ContentError(what + " needs one or more keys");
    const Json& keys = c["keys"];
    std::vector<double> times;
    std::vector<std::vector<double>> values, ins, outs;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const std::string where = what + " key " + std::to_string(k);
        CheckCurveKeys(keys[k], {"time", "value", "inSlope", "outSlope"}, where);
        if (!keys[k].contains("time") || !keys[k]["time"].is_number() || !(std::fabs(keys[k]["time"].get<double>()) <= kMaxTime))
            throw ContentError(where + ": \"time\" expects a number of seconds");
        const double t = keys[k]["time"].get<double>();
        if (!times.empty() && !(t > times.back()))
            throw ContentError(where + ": key times must increase");
        times.push_back(t);
        values.push_back(KeyNumbers(keys[k].value("value", Json()), width, where + " \"value\""));
        ins.push_back(keys[k].contains("inSlope") ? KeyNumbers(keys[k]["inSlope"], width, where + " \"inSlope\"") : std::vector<double>());
        outs.push_back(keys[k].contains("outSlope") ? KeyNumbers(keys[k]["outSlope"], width, where + " \"outSlope\"") : std::vector<double>());
    }
    // Slopes left out are those of the straight segments beside the key.
    auto segment = [&](size_t a, size_t lane) { return (values[a + 1][lane] - values[a][lane]) / (times[a + 1] - times[a]); };
    curve.lanes.resize(width);
    bool constant = true;
    for (size_t lane = 0; lane < width; ++lane)
    {
        std::vector<Keyframe> frames;
        for (size_t k = 0; k < times.size(); ++k)
        {
            Keyframe key(static_cast<float>(times[k]), static_cast<float>(values[k][lane]));
            const double left = k > 0 ? segment(k - 1, lane) : (k + 1 < times.size() ? segment(k, lane) : 0.0);
            const double right = k + 1 < times.size() ? segment(k, lane) : left;
            key.inSlope = float(ins[k].empty() ? left : ins[k][lane]);
            key.outSlope = float(outs[k].empty() ? right : outs[k][lane]);
            frames.push_back(key);
            constant = constant && values[k][lane] == values[0][lane] && key.inSlope == 0.0f && key.outSlope == 0.0f;
        }
        curve.lanes[lane].Assign(frames.data(), frames.data() + frames.size());
    }
    if (constant)
        curve.store = kConstantStore;
    return curve;
}

// The key stream of the streamed curves: a frame per key time holding the segments that start
// there (a curve's last key holds its value from then on), then a frame later than any time.
Json StreamWords(std::vector<AnimationCurve*>& lanes)
{
    std::map<float, std::vector<std::pair<uint32_t, AnimationCurve::Cache>>> frames;
    for (uint32_t n = 0; n < lanes.size(); ++n)
    {
        AnimationCurve& curve = *lanes[n];
        const int last = curve.GetKeyCount() - 1;
        for (int k = 0; k <= last; ++k)
        {
            AnimationCurve::Cache cache;
            if (k < last)
                curve.CalculateCacheData(cache, k, k + 1, 0.0f);
            else
            {
                cache.time = curve.GetKey(k).time;
                cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = 0.0f;
                cache.coeff[3] = curve.GetKey(k).value;
            }
            frames[curve.GetKey(k).time].emplace_back(n, cache);
        }
    }
    Json words = Json::array();
    for (auto& [time, keys] : frames)
    {
        words.push_back(StreamBits(time));
        words.push_back(uint32_t(keys.size()));
        for (auto& [curve, cache] : keys)
        {
            words.push_back(curve);
            for (int c = 0; c < 4; ++c)
                words.push_back(StreamBits(cache.coeff[c]));
        }
    }
    words.push_back(StreamBits(std::numeric_limits<float>::infinity()));
    words.push_back(0u);
    return words;
}
} // namespace

Json GenerateMuscleClip(const GeneratorParameters& p)
{
    const Json& name = p.Value("name");
    if (!name.is_string())
        throw ContentError("parameter \"name\" expects the clip's name");
    const double start = p.Has("start") ? p.Real("start", -kMaxTime, kMaxTime) : 0.0;
    const double stop = p.Real("stop", -kMaxTime, kMaxTime);
    if (!(stop > start))
        throw ContentError("\"stop\" must come after \"start\"");
    const double rate = p.Has("sampleRate") ? p.Real("sampleRate", 1, 1000) : 30.0;
    const bool loop = p.Has("loop") && p.Value("loop").is_boolean() && p.Value("loop").get<bool>();
    auto flag = [&p](const char* key, bool fallback) {
        if (!p.Has(key))
            return fallback;
        if (!p.Value(key).is_boolean())
            throw ContentError(std::string("parameter \"") + key + "\" expects true or false");
        return p.Value(key).get<bool>();
    };
    const bool loopBlend = flag("loopBlend", false);
    // The settings a humanoid or root-motion clip plays with.
    Json settings = {{"m_Mirror", flag("mirror", false)},
                     {"m_LoopBlendOrientation", flag("loopBlendOrientation", false)},
                     {"m_LoopBlendPositionY", flag("loopBlendPositionY", false)},
                     {"m_LoopBlendPositionXZ", flag("loopBlendPositionXZ", false)},
                     {"m_KeepOriginalOrientation", flag("keepOriginalOrientation", false)},
                     {"m_KeepOriginalPositionY", flag("keepOriginalPositionY", true)},
                     {"m_KeepOriginalPositionXZ", flag("keepOriginalPositionXZ", false)},
                     {"m_HeightFromFeet", flag("heightFromFeet", false)},
                     {"m_Level", p.Has("level") ? p.Real("level", -1e6, 1e6) : 0.0},
                     {"m_CycleOffset", p.Has("cycleOffset") ? p.Real("cycleOffset", -1e6, 1e6) : 0.0},
                     {"m_OrientationOffsetY", p.Has("orientationOffsetY") ? p.Real("orientationOffsetY", -360, 360) : 0.0}};
    const Json& curvesIn = p.Value("curves");
    if (!curvesIn.is_array())
        throw ContentError("parameter \"curves\" expects a list of curves");
    std::vector<ClipCurve> curves;
    for (size_t i = 0; i < curvesIn.size(); ++i)
        curves.push_back(ReadCurve(curvesIn[i], i));
    // The stores in the muscle clip's order: streamed curves, dense curves, constant curves.
    std::stable_sort(curves.begin(), curves.end(), [](const ClipCurve& a, const ClipCurve& b) { return a.store < b.store; });

    std::vector<AnimationCurve*> streamed, dense;
    Json constants = Json::array(), layout = Json::array(), bindings = Json::array(), deltas = Json::array();
    uint32_t indexOfType[11] = {};
    std::vector<int> slots(kinesto::kMuscleClipValueCount, -1);
    std::vector<AnimationCurve*> slotCurves(kinesto::kMuscleClipValueCount, nullptr);
    int laneIndex = 0;
    for (ClipCurve& curve : curves)
    {
        if (curve.slot >= 0)
        {
            if (slots[size_t(curve.slot)] >= 0)
                throw ContentError(std::string("two curves carry \"") + kinesto::MuscleClipValueName(curve.slot) + "\"");
            slots[size_t(curve.slot)] = laneIndex;
            slotCurves[size_t(curve.slot)] = &curve.lanes[0];
        }
        laneIndex += int(curve.lanes.size());
        for (AnimationCurve& lane : curve.lanes)
        {
            if (curve.store == kStreamedStore)
                streamed.push_back(&lane);
            else if (curve.store == kDenseStore)
                dense.push_back(&lane);
            else
                constants.push_back(lane.GetKey(0).value);
            deltas.push_back({{"m_Start", lane.EvaluateClamp(float(start))}, {"m_Stop", lane.EvaluateClamp(float(stop))}});
        }
        layout.push_back({{"m_ID", curve.id}, {"m_TypeID", 0}, {"m_Type", curve.type}, {"m_Index", indexOfType[curve.type]++}});
        bindings.push_back(curve.binding);
    }
    const double span = (stop - start) * rate;
    if (span > kMaxFrames)
        throw ContentError("the dense store would hold more than " + std::to_string(kMaxFrames) + " frames");
    const int frames = dense.empty() ? 0 : int(std::ceil(span - 1e-9)) + 1;
    Json samples = Json::array();
    for (int f = 0; f < frames; ++f)
        for (AnimationCurve* lane : dense)
            samples.push_back(lane->EvaluateClamp(float(start + f / rate)));

    Json events = Json::array();
    if (p.Has("events"))
    {
        const Json& list = p.Value("events");
        if (!list.is_array())
            throw ContentError("parameter \"events\" expects a list of events");
        for (const Json& e : list)
        {
            CheckCurveKeys(e, {"time", "functionName", "data", "floatParameter", "intParameter"}, "an event");
            if (!e.contains("time") || !e["time"].is_number() || !e.contains("functionName") || !e["functionName"].is_string())
                throw ContentError("an event needs a \"time\" and a \"functionName\"");
            events.push_back({{"time", e["time"]}, {"functionName", e["functionName"]}, {"data", e.value("data", std::string())},
                              {"floatParameter", e.value("floatParameter", 0.0)}, {"intParameter", e.value("intParameter", 0)}});
        }
        std::stable_sort(events.begin(), events.end(), [](const Json& a, const Json& b) { return a["time"].get<double>() < b["time"].get<double>(); });
    }

    const Json stream = StreamWords(streamed);
    const size_t bytes = 4096 + 4 * (stream.size() + samples.size() + constants.size()) + 16 * layout.size() + 8 * deltas.size();
    Json clip = {
        {"m_StreamedClip", {{"data", stream}, {"curveCount", streamed.size()}}},
        {"m_DenseClip",
         {{"m_FrameCount", frames}, {"m_CurveCount", dense.size()}, {"m_SampleRate", rate}, {"m_BeginTime", start}, {"m_SampleArray", samples}}},
        {"m_ConstantClip", {{"data", constants}}},
        {"m_Binding", {{"data", {{"m_ValueArray", layout}}}}},
    };
    Json muscle = {{"m_Clip", {{"data", clip}}}, {"m_StartTime", start},         {"m_StopTime", stop},
                   {"m_ValueArrayDelta", deltas}, {"m_LoopTime", loop},        {"m_LoopBlend", loopBlend}};
    for (auto& [key, value] : settings.items())
        muscle[key] = value;
    muscle["m_IndexArray"] = slots;
    // The reference frames at the clip's ends: the motion transform, the root and the feet.
    auto valueAt = [&](int slot, double time, float missing) {
        return slotCurves[size_t(slot)] ? slotCurves[size_t(slot)]->EvaluateClamp(float(time)) : missing;
    };
    auto xformAt = [&](int base, double time) {
        kinesto::xform x;
        x.t = kinesto::float4(valueAt(base, time, 0), valueAt(base + 1, time, 0), valueAt(base + 2, time, 0), 0);
        x.q = kinesto::QuatNormalize(kinesto::float4(valueAt(base + 3, time, 0), valueAt(base + 4, time, 0), valueAt(base + 5, time, 0),
                                                     valueAt(base + 6, time, 1)));
        return x;
    };
    auto frameAt = [&](int base, double time) { return XformJson(xformAt(base, time)); };
    muscle["m_MotionStartX"] = frameAt(kinesto::kMotionValueSlot, start);
    muscle["m_MotionStopX"] = frameAt(kinesto::kMotionValueSlot, stop);
    muscle["m_StartX"] = frameAt(kinesto::kRootValueSlot, start);
    muscle["m_LeftFootStartX"] = frameAt(kinesto::kGoalValueSlot, start);
    muscle["m_RightFootStartX"] = frameAt(kinesto::kGoalValueSlot + 7, start);
    // The pose offset from the clip's end back to its start: the root and goals as the end's
    // inverse times the start, the muscles and fingers as start minus end. A looping clip
    // carries it across the wrap.
    Json goals = Json::array();
    for (int g = 0; g < kinesto::kGoalCount; ++g)
    {
        const int base = kinesto::kGoalValueSlot + 7 * g;
        goals.push_back({{"m_X", XformJson(kinesto::XformInvMul(xformAt(base, stop), xformAt(base, start)))}, {"m_WeightT", 0}, {"m_WeightR", 0}});
    }
    auto offsets = [&](int base, int count) {
        Json out = Json::array();
        for (int m = 0; m < count; ++m)
            out.push_back(valueAt(base + m, start, 0) - valueAt(base + m, stop, 0));
        return out;
    };
    auto hand = [&](int base) {
        return Json{{"m_GrabX", XformJson(kinesto::xform())}, {"m_DoFArray", offsets(base, kinesto::kHandDoFCount)}, {"m_Override", 0},
                    {"m_CloseOpen", 0}, {"m_InOut", 0}, {"m_Grab", 0}};
    };
    muscle["m_DeltaPose"] = {{"m_RootX", XformJson(kinesto::XformInvMul(xformAt(kinesto::kRootValueSlot, stop), xformAt(kinesto::kRootValueSlot, start)))},
                             {"m_LookAtPosition", Float4Json(kinesto::float4(0, 0, 0, 0))},
                             {"m_LookAtWeight", Float4Json(kinesto::float4(0, 0, 0, 0))},
                             {"m_GoalArray", goals},
                             {"m_LeftHandPose", hand(kinesto::kLeftFingerValueSlot)},
                             {"m_RightHandPose", hand(kinesto::kRightFingerValueSlot)},
                             {"m_DoFArray", offsets(kinesto::kMuscleValueSlot, kinesto::kHumanDoFCount)}};
    return Json{{"m_Name", name},
                {"m_AnimationType", 2},
                {"m_SampleRate", rate},
                {"m_MuscleClipSize", bytes},
                {"m_MuscleClip", muscle},
                {"m_ClipBindingConstant", {{"genericBindings", bindings}, {"pptrCurveMapping", Json::array()}}},
                {"m_Events", events}};
}

namespace
{
kinesto::float4 Lanes(const Json& bone, const char* key, kinesto::float4 fallback, size_t lanes, const std::string& what)
{
    if (!bone.contains(key))
        return fallback;
    const Json& v = bone[key];
    if (!v.is_array() || v.size() != lanes)
        throw ContentError(what + ": \"" + key + "\" expects " + std::to_string(lanes) + " numbers");
    kinesto::float4 out = fallback;
    for (size_t i = 0; i < lanes; ++i)
    {
        if (!v[i].is_number())
            throw ContentError(what + ": \"" + key + "\" expects numbers");
        out[int(i)] = v[i].get<float>();
    }
    return out;
}


struct AvatarBone
{
    std::string name, path;
    int parent = -1;
    kinesto::xform x;
    int axes = -1;
    int human = -1;
    int hand = -1, finger = -1; // 0 left, 1 right; place 0-14
};

Json SkeletonJson(const std::vector<AvatarBone>& bones, const std::vector<int>& nodes, const std::vector<kinesto::Axes>& axes)
{
    Json nodeArray = Json::array(), ids = Json::array(), axesArray = Json::array();
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const AvatarBone& b = bones[size_t(nodes[i])];
        int parent = -1;
        for (size_t j = 0; j < i; ++j)
            if (nodes[j] == b.parent)
                parent = int(j);
        nodeArray.push_back({{"m_ParentId", parent}, {"m_AxesId", b.axes}});
        ids.push_back(b.path.empty() ? 0u : ComputeCRC32(b.path));
    }
    for (const kinesto::Axes& a : axes)
        axesArray.push_back({{"m_PreQ", Float4Json(a.m_PreQ)},
                             {"m_PostQ", Float4Json(a.m_PostQ)},
                             {"m_Sgn", Float4Json(a.m_Sgn)},
                             {"m_Limit", {{"m_Min", Float4Json(a.m_Limit.m_Min)}, {"m_Max", Float4Json(a.m_Limit.m_Max)}}},
                             {"m_Length", a.m_Length},
                             {"m_Type", a.m_Type}});
    return {{"data", {{"m_Node", nodeArray}, {"m_ID", ids}, {"m_AxesArray", axesArray}}}};
}

Json PoseJson(const std::vector<AvatarBone>& bones, const std::vector<int>& nodes)
{
    Json x = Json::array();
    for (int n : nodes)
        x.push_back(XformJson(bones[size_t(n)].x));
    return {{"data", {{"m_X", x}}}};
}
} // namespace

Json GenerateAvatar(const GeneratorParameters& p)
{
    const Json& name = p.Value("name");
    if (!name.is_string())
        throw ContentError("parameter \"name\" expects the avatar's name");
    const Json& table = p.Value("bones");
    if (!table.is_array() || table.empty() || table.size() > 4096)
        throw ContentError("parameter \"bones\" expects a list of 1 to 4096 bones, the root first");
    const float scale = p.Has("scale") ? float(p.Real("scale", 1e-6, 1e6)) : 1.0f;
    std::string rootMotion;
    if (p.Has("rootMotionBone"))
    {
        if (!p.Value("rootMotionBone").is_string())
            throw ContentError("parameter \"rootMotionBone\" expects a bone's name");
        rootMotion = p.Value("rootMotionBone").get<std::string>();
    }

    std::vector<AvatarBone> bones;
    std::vector<kinesto::Axes> axes;
    std::map<std::string, int> byName;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const Json& b = table[i];
        const std::string what = "bone " + std::to_string(i);
        if (!b.is_object())
            throw ContentError(what + " is no object");
        CheckCurveKeys(b, {"name", "parent", "t", "q", "s", "axes", "human", "finger"}, what);
        AvatarBone bone;
        if (!b.contains("name") || !b["name"].is_string() || b["name"].get<std::string>().empty())
            throw ContentError(what + " needs a \"name\"");
        bone.name = b["name"].get<std::string>();
        if (byName.count(bone.name))
            throw ContentError(what + ": two bones are named \"" + bone.name + "\"");
        if (i > 0)
        {
            if (!b.contains("parent") || !b["parent"].is_string() || !byName.count(b["parent"].get<std::string>()))
                throw ContentError(what + " (" + bone.name + ") needs a \"parent\" named before it");
            bone.parent = byName[b["parent"].get<std::string>()];
            const std::string& above = bones[size_t(bone.parent)].path;
            bone.path = above.empty() ? bone.name : above + "/" + bone.name;
        }
        else if (b.contains("parent"))
            throw ContentError(what + " is the root and has no parent");
        bone.x.t = Lanes(b, "t", kinesto::float4(0, 0, 0, 0), 3, what);
        bone.x.q = kinesto::QuatNormalize(Lanes(b, "q", kinesto::float4(0, 0, 0, 1), 4, what));
        bone.x.s = Lanes(b, "s", kinesto::float4(1, 1, 1, 1), 3, what);
        if (b.contains("axes"))
        {
            const Json& a = b["axes"];
            if (!a.is_object())
                throw ContentError(what + ": \"axes\" expects an object");
            CheckCurveKeys(a, {"preQ", "postQ", "sgn", "min", "max", "length", "type"}, what + "'s axes");
            kinesto::Axes x;
            x.m_PreQ = kinesto::QuatNormalize(Lanes(a, "preQ", x.m_PreQ, 4, what));
            x.m_PostQ = kinesto::QuatNormalize(Lanes(a, "postQ", x.m_PostQ, 4, what));
            x.m_Sgn = Lanes(a, "sgn", x.m_Sgn, 3, what);
            x.m_Limit.m_Min = Lanes(a, "min", x.m_Limit.m_Min, 3, what);
            x.m_Limit.m_Max = Lanes(a, "max", x.m_Limit.m_Max, 3, what);
            x.m_Length = a.contains("length") && a["length"].is_number() ? a["length"].get<float>() : 1.0f;
            x.m_Type = a.contains("type") && a["type"].is_number_unsigned() ? a["type"].get<uint32_t>() : 0u;
            if (x.m_Type > 3)
                throw ContentError(what + ": axes type " + std::to_string(x.m_Type) + " is none of 0 to 3");
            bone.axes = int(axes.size());
            axes.push_back(x);
        }
        if (b.contains("human"))
        {
            for (int h = 0; h < kinesto::kHumanBoneCount; ++h)
                if (b["human"].is_string() && b["human"].get<std::string>() == kinesto::HumanBoneName(h))
                    bone.human = h;
            if (bone.human < 0)
                throw ContentError(what + ": \"human\" names no human bone");
            for (const AvatarBone& other : bones)
                if (other.human == bone.human)
                    throw ContentError(what + ": human bone " + kinesto::HumanBoneName(bone.human) + " is given twice");
        }
        if (b.contains("finger"))
        {
            const Json& f = b["finger"];
            if (!f.is_object() || !f.contains("hand") || !f["hand"].is_string() || !f.contains("index") || !f["index"].is_number_integer())
                throw ContentError(what + ": \"finger\" expects {\"hand\": \"left\" or \"right\", \"index\": 0 to 14}");
            const std::string hand = f["hand"].get<std::string>();
            bone.hand = hand == "left" ? 0 : (hand == "right" ? 1 : -1);
            bone.finger = f["index"].get<int>();
            if (bone.hand < 0 || bone.finger < 0 || bone.finger >= kinesto::kHandBoneCount)
                throw ContentError(what + ": \"finger\" expects {\"hand\": \"left\" or \"right\", \"index\": 0 to 14}");
        }
        byName[bone.name] = int(bones.size());
        bones.push_back(bone);
    }
    const int count = int(bones.size());
    const size_t nodeCount = bones.size();
    std::vector<int> all(nodeCount);
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;

    bool human = false;
    Json boneIndex = Json::array(), masses = Json::array(), colliders = Json::array(), hands[2] = {Json::array(), Json::array()};
    std::vector<int32_t> humanBones(kinesto::kHumanBoneCount, -1);
    std::vector<int32_t> handBones[2] = {std::vector<int32_t>(kinesto::kHandBoneCount, -1), std::vector<int32_t>(kinesto::kHandBoneCount, -1)};
    for (const AvatarBone& b : bones)
    {
        if (b.human >= 0)
            humanBones[size_t(b.human)] = int32_t(&b - bones.data());
        if (b.hand >= 0)
            handBones[b.hand][size_t(b.finger)] = int32_t(&b - bones.data());
        human = human || b.human >= 0;
    }
    for (int h = 0; h < kinesto::kHumanBoneCount; ++h)
    {
        boneIndex.push_back(humanBones[size_t(h)]);
        masses.push_back(kinesto::kDefaultHumanBoneMass[h]);
        colliders.push_back(-1);
    }
    bool hasHand[2] = {false, false};
    for (int k = 0; k < 2; ++k)
        for (int32_t n : handBones[k])
        {
            hands[k].push_back(n);
            hasHand[k] = hasHand[k] || n >= 0;
        }
    if (human && humanBones[kinesto::kHips] < 0)
        throw ContentError("a human avatar needs its \"Hips\"");
    if (human && !rootMotion.empty())
        throw ContentError("a human avatar takes its root motion from its body: no \"rootMotionBone\"");

    const Json skeleton = SkeletonJson(bones, all, axes);
    const Json pose = PoseJson(bones, all);
    Json nameIDs = Json::array(), identity = Json::array(), names = Json::array();
    for (const AvatarBone& b : bones)
    {
        nameIDs.push_back(ComputeCRC32(b.name));
        identity.push_back(int(&b - bones.data()));
        if (!b.path.empty())
            names.push_back({{"first", ComputeCRC32(b.path)}, {"second", b.path}});
    }

    // The reference pose's body frame, by the same rules the runtime places the body with.
    kinesto::xform bodyX;
    if (human)
    {
        std::vector<kinesto::Node> nodes(nodeCount);
        std::vector<kinesto::xform> local(nodeCount), global(nodeCount);
        for (int i = 0; i < count; ++i)
        {
            nodes[size_t(i)].m_ParentId = bones[size_t(i)].parent;
            local[size_t(i)] = bones[size_t(i)].x;
        }
        kinesto::Skeleton s;
        s.m_Count = uint32_t(count);
        s.m_Node.Set(nodes.data());
        kinesto::SkeletonPose l, g;
        l.m_Count = g.m_Count = uint32_t(count);
        l.m_X.Set(local.data());
        g.m_X.Set(global.data());
        kinesto::SkeletonPoseComputeGlobal(s, l, g);
        kinesto::Human h;
        for (int b = 0; b < kinesto::kHumanBoneCount; ++b)
            h.m_HumanBoneIndex[size_t(b)] = humanBones[size_t(b)];
        bodyX = kinesto::ComputeBodyXform(h, g);
    }

    Json avatar = {{"m_AvatarSkeleton", skeleton}, {"m_AvatarSkeletonPose", pose}, {"m_DefaultPose", pose}, {"m_SkeletonNameIDArray", nameIDs},
                   {"m_RootMotionBoneIndex", -1}, {"m_RootMotionBoneX", XformJson(kinesto::xform())}};
    if (human)
    {
        avatar["m_Human"] = {{"data",
                              {{"m_RootX", XformJson(bodyX)},
                               {"m_Skeleton", skeleton},
                               {"m_SkeletonPose", pose},
                               {"m_LeftHand", {{"data", {{"m_HandBoneIndex", hands[0]}}}}},
                               {"m_RightHand", {{"data", {{"m_HandBoneIndex", hands[1]}}}}},
                               {"m_Handles", Json::array()},
                               {"m_ColliderArray", Json::array()},
                               {"m_HumanBoneIndex", boneIndex},
                               {"m_HumanBoneMass", masses},
                               {"m_ColliderIndex", colliders},
                               {"m_Scale", scale},
                               {"m_ArmTwist", 0.5f},
                               {"m_ForeArmTwist", 0.5f},
                               {"m_UpperLegTwist", 0.5f},
                               {"m_LegTwist", 0.5f},
                               {"m_ArmStretch", 0.05f},
                               {"m_LegStretch", 0.05f},
                               {"m_FeetSpacing", 0.0f},
                               {"m_HasLeftHand", hasHand[0]},
                               {"m_HasRightHand", hasHand[1]}}}};
        avatar["m_HumanSkeletonIndexArray"] = identity;
        avatar["m_HumanSkeletonReverseIndexArray"] = identity;
    }
    else if (!rootMotion.empty())
    {
        if (!byName.count(rootMotion))
            throw ContentError("\"rootMotionBone\" names no bone: \"" + rootMotion + "\"");
        // The chain from the root down to the bone, and that bone's place in the reference pose.
        std::vector<int> chain;
        for (int n = byName[rootMotion]; n >= 0; n = bones[size_t(n)].parent)
            chain.insert(chain.begin(), n);
        kinesto::xform x;
        for (int n : chain)
            x = kinesto::XformMul(x, bones[size_t(n)].x);
        Json map = Json::array();
        for (int n : chain)
            map.push_back(n);
        avatar["m_RootMotionBoneIndex"] = byName[rootMotion];
        avatar["m_RootMotionBoneX"] = XformJson(x);
        avatar["m_RootMotionSkeleton"] = SkeletonJson(bones, chain, axes);
        avatar["m_RootMotionSkeletonPose"] = PoseJson(bones, chain);
        avatar["m_RootMotionSkeletonIndexArray"] = map;
    }
    // Room for the blob: every record of every skeleton and pose, generously.
    const size_t bytes = 8192 + size_t(count) * (human ? 512 : 256) + axes.size() * 160;
    return Json{{"m_Name", name}, {"m_AvatarSize", bytes}, {"m_Avatar", avatar}, {"m_TOS", names}};
}
