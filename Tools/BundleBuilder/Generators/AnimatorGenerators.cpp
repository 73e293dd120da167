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
// classes take one number, their attribute hashed as the engine hashes it.
#include "Runtime/Animation/AnimationBinding.h"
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
};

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

ClipCurve ReadCurve(const Json& c, size_t index)
{
    const std::string what = "curve " + std::to_string(index);
    CheckCurveKeys(c, {"path", "class", "attribute", "script", "keys", "store"}, what);
    if (!c.contains("path") || !c["path"].is_string() || !c.contains("attribute") || !c["attribute"].is_string())
        throw ContentError(what + " needs a \"path\" and an \"attribute\"");
    if (!c.contains("class") || !c["class"].is_number_unsigned() || c["class"].get<uint64_t>() >= uint64_t(AnimationBindingRegistry::kClassTableCount))
        throw ContentError(what + ": \"class\" expects a class ID below " + std::to_string(AnimationBindingRegistry::kClassTableCount));
    const std::string path = c["path"].get<std::string>(), attribute = c["attribute"].get<std::string>();
    const int classID = c["class"].get<int>();
    ClipCurve curve;
    Json binding = {{"path", path.empty() ? 0u : ComputeCRC32(path)}, {"classID", classID}, {"customType", 0}, {"isPPtrCurve", 0}};
    size_t width = 1;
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
    const bool loopBlend = p.Has("loopBlend") && p.Value("loopBlend").is_boolean() && p.Value("loopBlend").get<bool>();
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
    for (ClipCurve& curve : curves)
    {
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
    return Json{{"m_Name", name},
                {"m_AnimationType", 2},
                {"m_SampleRate", rate},
                {"m_MuscleClipSize", bytes},
                {"m_MuscleClip", muscle},
                {"m_ClipBindingConstant", {{"genericBindings", bindings}, {"pptrCurveMapping", Json::array()}}},
                {"m_Events", events}};
}
