/*
 * Builds a skeleton and its clips from a parsed JSON document and collects what is wrong with it
 * as readable lines. Bones are read first, since clips refer to them by name and ReadClip turns
 * those names into indexes. A fault in a bone ends the reading with no skeleton, because later
 * bones and clips may depend on it; a fault in a clip costs just the key, the setting, the bone's
 * movement or the clip concerned. Angles are degrees in the document and radians in the result.
 */
#include "platform/anim/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rb::anim {

namespace {

using nlohmann::json;

// Strings, booleans and null do not count as numbers, and a size above 1e6 is refused like an
// infinite value. On failure out keeps its old value.
bool Number(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// An optional number field: absent gives the fallback; present but not a finite number is a fault.
bool Field(const json& obj, const char* key, float fallback, float& out) {
    // A field that is there but null does not count as absent: Number refuses it.
    auto it = obj.find(key);
    if (it == obj.end()) {
        out = fallback;
        return true;
    }
    return Number(*it, out);
}

std::optional<Curve> CurveNamed(const json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string s = j.get<std::string>();
    if (s == "linear") return Curve::Linear;
    if (s == "eased") return Curve::Eased;
    if (s == "stepped") return Curve::Stepped;
    return std::nullopt;
}

template <class T>
void SortKeys(std::vector<Key<T>>& keys, const std::string& where, std::vector<std::string>& problems) {
    // KeyBefore's binary search needs this order. The stable sort keeps keys of equal time in
    // document order, and the later one wins when sampled: values 0 and then 5, both at 1 s, jump
    // to 5 at that moment.
    auto byTime = [](const Key<T>& a, const Key<T>& b) { return a.time < b.time; };
    if (std::is_sorted(keys.begin(), keys.end(), byTime)) return;
    problems.push_back(where + ": keys out of time order; sorted");
    std::stable_sort(keys.begin(), keys.end(), byTime);
}

// One key: [time, values..., curve?]. False for a malformed one.
bool ReadKey(const json& k, int values, Curve fallbackCurve, float& time, float v[2], Curve& curve) {
    // With one value, [0.5, 30] and [0.5, 30, "eased"] pass while a fourth entry fails. On false
    // some outputs may already be written, so callers drop the key.
    if (!k.is_array() || k.size() < static_cast<size_t>(1 + values) ||
        k.size() > static_cast<size_t>(2 + values))
        return false;
    if (!Number(k[0], time) || time < 0) return false;
    for (int i = 0; i < values; ++i)
        if (!Number(k[static_cast<size_t>(1 + i)], v[i])) return false;
    curve = fallbackCurve;
    if (k.size() == static_cast<size_t>(2 + values)) {
        auto c = CurveNamed(k[static_cast<size_t>(1 + values)]);
        if (!c) return false;
        curve = *c;
    }
    return true;
}

void ReadClip(const json& a, size_t index, const SkeletonData& data, std::vector<AnimationClip>& out,
              std::vector<std::string>& problems) {
    const std::string at = "animations[" + std::to_string(index) + "]";
    // operator[] on a const json must not be given a missing key, hence the contains test first.
    if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
        a["name"].get<std::string>().empty()) {
        problems.push_back(at + ": a clip needs an object with a name; left out");
        return;
    }
    AnimationClip clip;
    clip.name = a["name"].get<std::string>();
    const std::string where = at + " '" + clip.name + "'";
    // FindAnimation stops at the first match, so a second clip of the same name could not be found
    // by name. Clips left out take no index: without animations[1], animations[2] becomes clip 1.
    for (const AnimationClip& c : out)
        if (c.name == clip.name) {
            problems.push_back(where + ": the name is taken; left out");
            return;
        }
    Curve clipCurve = Curve::Linear;
    if (a.contains("curve")) {
        if (auto c = CurveNamed(a["curve"]))
            clipCurve = *c;
        else
            problems.push_back(where + ": unknown curve; linear");
    }
    // -1 stands for no usable duration; a stated 0 is kept.
    float duration = -1;
    if (a.contains("duration") && (!Number(a["duration"], duration) || duration < 0)) {
        problems.push_back(where + ": duration is not a number of seconds; the last key's time");
        duration = -1;
    }
    float lastKey = 0;
    if (a.contains("bones")) {
        const json& bones = a["bones"];
        if (!bones.is_object()) {
            problems.push_back(where + ": 'bones' is not an object; no bone moves");
        } else {
            for (auto it = bones.begin(); it != bones.end(); ++it) {
                const std::string bw = where + ".bones." + it.key();
                const int bone = data.FindBone(it.key());
                if (bone < 0) {
                    problems.push_back(bw + ": no such bone; left out");
                    continue;
                }
                if (!it->is_object()) {
                    problems.push_back(bw + ": not an object; left out");
                    continue;
                }
                BoneTimeline tl;
                tl.bone = bone;
                if (auto r = it->find("rotate"); r != it->end()) {
                    if (!r->is_array()) problems.push_back(bw + ".rotate: not a list of keys");
                    // For anything but a list the loop does not run, so the fault is reported once
                    // and translate is still read.
                    for (size_t k = 0; r->is_array() && k < r->size(); ++k) {
                        float time = 0, v[2] = {0, 0};
                        Curve curve;
                        if (!ReadKey((*r)[k], 1, clipCurve, time, v, curve)) {
                            problems.push_back(bw + ".rotate[" + std::to_string(k) +
                                               "]: expected [time, degrees, curve?]; left out");
                            continue;
                        }
                        // A key of 90 degrees is stored as about 1.571, to be added to the bone's
                        // rest rotation.
                        tl.rotation.push_back({time, v[0] * kDeg2Rad, curve});
                        lastKey = std::max(lastKey, time);
                    }
                    SortKeys(tl.rotation, bw + ".rotate", problems);
                }
                if (auto t = it->find("translate"); t != it->end()) {
                    if (!t->is_array()) problems.push_back(bw + ".translate: not a list of keys");
                    for (size_t k = 0; t->is_array() && k < t->size(); ++k) {
                        float time = 0, v[2] = {0, 0};
                        Curve curve;
                        if (!ReadKey((*t)[k], 2, clipCurve, time, v, curve)) {
                            problems.push_back(bw + ".translate[" + std::to_string(k) +
                                               "]: expected [time, x, y, curve?]; left out");
                            continue;
                        }
                        tl.offset.push_back({time, {v[0], v[1]}, curve});
                        lastKey = std::max(lastKey, time);
                    }
                    SortKeys(tl.offset, bw + ".translate", problems);
                }
                // A timeline without keys would still mark the bone as keyed, and a clip on a
                // higher track would then pull it to rest.
                if (!tl.rotation.empty() || !tl.offset.empty()) clip.timelines.push_back(std::move(tl));
            }
        }
    }
    if (auto show = a.find("show"); show != a.end()) {
        if (!show->is_object()) problems.push_back(where + ": 'show' is not an object; no group keyed");
        for (auto it = show->begin(); show->is_object() && it != show->end(); ++it) {
            const std::string gw = where + ".show." + it.key();
            if (!it->is_array()) {
                problems.push_back(gw + ": not a list of keys; left out");
                continue;
            }
            GroupTimeline g;
            g.group = it.key();
            for (size_t k = 0; k < it->size(); ++k) {
                float time = 0, v[2] = {0, 0};
                Curve curve;
                if (!ReadKey((*it)[k], 1, Curve::Stepped, time, v, curve)) {
                    problems.push_back(gw + "[" + std::to_string(k) + "]: expected [time, 0 or 1]; left out");
                    continue;
                }
                // A curve name after the value is accepted but has no effect, as the key is stored
                // stepped.
                g.shown.push_back({time, v[0], Curve::Stepped});
                lastKey = std::max(lastKey, time);
            }
            SortKeys(g.shown, gw, problems);
            // A group without keys is left out, so this clip does not decide it and a lower track
            // can.
            if (!g.shown.empty()) clip.groups.push_back(std::move(g));
        }
    }
    // Keys up to 1.2 s give a duration of 1.2 when none is stated. A stated 2 holds the last key
    // for another 0.8 s, and a stated 1 puts the later keys beyond the clip's end. With neither
    // duration nor keys it is 0.
    clip.duration = duration >= 0 ? duration : lastKey;
    out.push_back(std::move(clip));
}

}  // namespace

// Lines are added to problems without clearing it, and a returned skeleton can still come with
// some about its clips.
std::optional<SkeletonData> SkeletonFromJson(const json& doc, std::vector<std::string>& problems) {
    if (!doc.is_object()) {
        problems.push_back("the document is not an object");
        return std::nullopt;
    }
    auto bonesIt = doc.find("bones");
    if (bonesIt == doc.end() || !bonesIt->is_array() || bonesIt->empty()) {
        problems.push_back("'bones' is missing or not a list of bones");
        return std::nullopt;
    }
    SkeletonData data;
    // No bone is skipped, so in a finished skeleton a bone's index equals its place in the list.
    for (size_t i = 0; i < bonesIt->size(); ++i) {
        const json& b = (*bonesIt)[i];
        const std::string at = "bones[" + std::to_string(i) + "]";
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
            problems.push_back(at + ": a bone needs an object with a name");
            return std::nullopt;
        }
        const std::string name = b["name"].get<std::string>();
        std::string parent;
        if (b.contains("parent")) {
            if (!b["parent"].is_string()) {
                problems.push_back(at + " '" + name + "': parent is not a bone name");
                return std::nullopt;
            }
            parent = b["parent"].get<std::string>();
        }
        float length = 0, x = 0, y = 0, rotation = 0;
        if (!Field(b, "length", 0, length) || !Field(b, "x", 0, x) || !Field(b, "y", 0, y) ||
            !Field(b, "rotation", 0, rotation)) {
            problems.push_back(at + " '" + name + "': length, x, y and rotation must be numbers");
            return std::nullopt;
        }
        if (name.empty() || data.FindBone(name) >= 0) {
            problems.push_back(at + ": the bone name '" + name + "' is empty or taken");
            return std::nullopt;
        }
        if (!parent.empty() && data.FindBone(parent) < 0) {
            problems.push_back(at + " '" + name + "': parent '" + parent +
                               "' is not a bone listed before it");
            return std::nullopt;
        }
        // Name and parent were checked above, so AddBone has no reason to refuse and its result is
        // not needed.
        data.AddBone(name, parent, length, {x, y}, rotation * kDeg2Rad);
    }
    auto animIt = doc.find("animations");
    // Clips are optional: a document without them adds no problem.
    if (animIt == doc.end()) return data;
    if (!animIt->is_array()) {
        problems.push_back("'animations' is not a list; the figure has no clips");
        return data;
    }
    // ReadClip gets the skeleton and its own clip list together; it reads just the bones through
    // the first and appends through the second, so the two do not clash.
    for (size_t i = 0; i < animIt->size(); ++i) ReadClip((*animIt)[i], i, data, data.animations, problems);
    return data;
}

}  // namespace rb::anim
