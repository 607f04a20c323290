#pragma once
// Shared support operations: network and device facts, MD5 digests, the DES
// text cipher, byte copies of plain records, types and named fields by name,
// and text splitting.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <utility>

#include "engine/clock.h"
#include "engine/random.h"

namespace engine {
class Camera;
class Component;
class Material;
class Object;
}

// The DES initialisation vector of this context (8 bytes); starts at the
// shipped value and may be replaced by the running code.
struct DesSettings {
  static constexpr uint8_t kDefaultIv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
  std::string iv{reinterpret_cast<const char*>(kDefaultIv), 8};
  static DesSettings& Instance();
};

class Util {
 public:
  // Any network reachable; reachable through the local network.
  static bool NetAvailable();
  static bool IsWifi();
  static std::string DeviceID();

  // MD5 digests as 32 lower-case hex digits.
  static std::string MD5(std::string_view text);
  static std::string MD5_bytes(std::string_view bytes);
  // None when the file cannot be read.
  static std::optional<std::string> MD5File(const std::filesystem::path& path);
  // The middle 16 digits (8 to 23) of MD5.
  static std::string MD5_16bit(std::string_view text);
  // MD5 of everything left in the stream; none when the stream is failed
  // already or reading breaks.
  static std::optional<std::string> MD5_Stream(std::istream& stream);

  // DES (CBC, PKCS #7 padding) under the first 8 bytes of key (a shorter key
  // is refused) and the context's initialisation vector. Bytes in and out;
  // none on any failure.
  static std::optional<std::string> Encrypt(std::string_view bytes, std::string_view key);
  static std::optional<std::string> Decrypt(std::string_view bytes, std::string_view key);
  // Text in, Base64 out, and back.
  static std::optional<std::string> EncryptDES(std::string_view text, std::string_view key);
  static std::optional<std::string> DecryptDES(std::string_view base64, std::string_view key);

  // The bytes of a plain record, and a record from exactly that many bytes.
  template <class T>
  static std::string StructToBytes(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
  }
  template <class T>
  static std::optional<T> BytesToStruct(std::string_view bytes) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);
    if (bytes.size() != sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
  }

  // --- types and named fields (the component registry and the fields a
  // component binds in Reflect)
  struct ComponentType {
    std::string name;
    // Adds a component of the type to the object.
    std::function<engine::Component*(engine::Object&)> create;
  };
  // The component type registered under name; none when there is none.
  static std::optional<ComponentType> FindType(std::string_view name);
  // "class name\n" and then "  name = value\n" for each named field.
  static std::string DumpPublicField(engine::Component& component);
  // The same with each field's type: "  name : type = value\n".
  static std::string DumpPublicProperty(engine::Component& component);
  // "[a, b, c]": the items as a stream writes them.
  template <class Range>
  static std::string DumpCollection(const Range& items) {
    std::ostringstream out;
    out << '[';
    bool first = true;
    for (const auto& item : items) {
      out << (first ? "" : ", ") << item;
      first = false;
    }
    out << ']';
    return out.str();
  }
  // The run's material of that name, kept in a cache by name once found; a
  // missing one is logged as an error and answers null.
  static std::shared_ptr<engine::Material> FindShader(const std::string& name);

  // Every text between `begin` and the next `end` after it, in order.
  static std::vector<std::string> GetAllMatchedItems(std::string_view text, std::string_view begin,
                                                     std::string_view end);
  // The first such text, or the empty text.
  static std::string Match(std::string_view text, std::string_view begin, std::string_view end);
  // Parts between separators (empty parts kept).
  static std::vector<std::string> Split(std::string_view text, std::string_view separator = "|");
  // Parts parsed as integers; none when a part is not one.
  static std::optional<std::vector<int>> SplitToInts(std::string_view text, std::string_view separator = "|");
  // "k1:v1|k2:v2" to a map (an entry without its key separator is skipped) and back.
  static std::map<std::string, std::string> SplitToDict(std::string_view text, std::string_view separator = "|",
                                                        std::string_view keySeparator = ":");
  static std::string DictToSplitStr(const std::map<std::string, std::string>& dict,
                                    std::string_view separator = "|", std::string_view keySeparator = ":");

  // --- conversions (the whole text as a number, else 0; Float rounded to 2 places)
  static int Int(std::string_view text);
  static float Float(std::string_view text);
  static int64_t Long(std::string_view text);
  // min <= r < max for ints, min <= r <= max for floats, from the context's random stream.
  static int Random(int min, int max);
  static float Random(float min, float max);
  // The part of an id after its last "_" (the whole id without one).
  static std::string Uid(std::string_view id);
  // The smallest power of two >= v (1 for v <= 1); none past 2^30.
  static std::optional<int> GetNearestPower2(int v);
  static bool CheckPow2(int v);
  // Greatest common divisor of |a| and |b|; 0 for (0, 0).
  static int64_t GetGCD(int64_t a, int64_t b);
  // a + (b - a) t with t clamped to [0, 1], rounded to the nearest int.
  static int IntLerp(int a, int b, float t);
  static uint32_t MakeDword(uint16_t low, uint16_t high) { return (uint32_t(high) << 16) | low; }
  static uint16_t LoWord(uint32_t dword) { return uint16_t(dword & 0xFFFF); }
  static uint16_t HiWord(uint32_t dword) { return uint16_t(dword >> 16); }

  // --- durations and numbers as text (negative durations count as 0)
  // "hh:mm:ss" (hours not wrapped at 24).
  static std::string HumanizeTimeString(int64_t seconds);
  // "mm:ss" under an hour, else "hh:mm:ss".
  static std::string HumanizeTimeStringShort(int64_t seconds);
  // The largest whole unit: 年 (365 days), 月 (30 days), 周, 天, 小时, else 分钟 ("0分钟" under a minute).
  static std::string HumanizeTimeToSingleString(int64_t seconds);
  // Whole hours.
  static int64_t SecondToHour(int64_t seconds);
  // "m:ss" with the whole minutes.
  static std::string GetSecond2Minute(int64_t seconds);
  // Below 10000 as is; then in 万, 百万, 千万 or 亿 with one decimal (a ".0" dropped).
  static std::string HumanizeNumber(int64_t n);
  // Thousands separated by ",".
  static std::string ValueFormatComma(int64_t n);
  // Below 1000 as is; then thousands with the suffixes K, M, B, T, P and then
  // aa, ab, ..., az, ba, ...; two decimals, trailing zeros dropped.
  static std::string ValueFormatting(double v);
  // Below 1 MiB "x.xxkb", else "x.xxmb".
  static std::string BytesToFixedString(int64_t bytes);
  // ASCII case changes: every word capitalised; only the first letter capitalised.
  static std::string ToTitleCase(std::string_view text);
  static std::string ToSentenceCase(std::string_view text);

  // --- times: Unix-epoch instants of the context's clock. Days, and their
  // 08:00 and 22:00, are those of UTC+8: day 0 began at 1970-01-01 00:00 UTC+8.
  static constexpr int kDayOffsetMinutes = 8 * 60;
  static constexpr int64_t kDayMs = 86400000;
  static int64_t GetTime();  // milliseconds now
  static int64_t GetUtcMilliseconds();
  static int64_t GetUtcSeconds();
  static int64_t GetCurrentTimeStamp();  // seconds now
  // The day number of an instant (milliseconds).
  static int64_t GetUtcDay(int64_t ms);
  // Whole minutes, hours or day numbers from `from` to `to` (milliseconds).
  static int64_t GetDeltaMinutes(int64_t fromMs, int64_t toMs);
  static int64_t GetDeltaHours(int64_t fromMs, int64_t toMs);
  static int64_t GetDeltaDay(int64_t fromMs, int64_t toMs);
  // "yyyy-MM-dd HH:mm:ss" (or "yyyy-MM-dd") read at UTC+8; none when malformed.
  static std::optional<int64_t> GetDateTimeByString(std::string_view text);
  static engine::DateTime GetDateTimeByUtcMilliseconds(int64_t ms);
  static engine::DateTime GetDateTimeByUtcSeconds(int64_t seconds);
  // Start of the day of an instant; of today and tomorrow; 08:00 and 22:00 of today.
  static int64_t GetDayZeroTime(int64_t ms);
  static int64_t GetUtcNowDayMilliseconds();
  static int64_t GetUtcTomorrowDayMilliseconds();
  static int64_t GetUtc8Milliseconds();
  static int64_t GetUtc22Milliseconds();

  // --- plane geometry: points (x, y) of a plane; angles in degrees
  // The angle in [0, 360).
  static float GetNormalizedAngle(float degrees);
  // `count` points evenly round a circle about `center` in the ground (x, z)
  // plane, the first on +x; none for a count below 1.
  static std::vector<glm::vec3> GetSmartNpcPoints(const glm::vec3& center, int count, float radius);
  // The segment a-b moved sideways by `offset` (positive to its left).
  static std::pair<glm::vec2, glm::vec2> GetParallelPoints(const glm::vec2& a, const glm::vec2& b, float offset);
  // Where the lines through a-b and c-d meet; none when parallel (or degenerate).
  static std::optional<glm::vec2> LineIntersectionPoint(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c,
                                                        const glm::vec2& d);
  // The signed turn from `from` to `to`, in (-180, 180], counter-clockwise positive.
  static float Angle(const glm::vec2& from, const glm::vec2& to);
  // The cubic Bezier curve through p0 and p3 with inner control points p1 and p2.
  static glm::vec3 CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                             const glm::vec3& p3);
  // Whether the point is in front of the camera and inside its screen of the given size.
  static bool IsAPointInACamera(const engine::Camera& camera, const glm::vec3& point, float screenWidth,
                                float screenHeight);
  static bool PointOnLeftSideOfVector(const glm::vec2& start, const glm::vec2& end, const glm::vec2& point);
  static glm::vec3 IgnoreZAxis(const glm::vec3& v) { return {v.x, v.y, 0}; }
  static glm::vec3 IgnoreYAxis(const glm::vec3& v) { return {v.x, 0, v.z}; }
  // (x, y) of the plane as (x, 0, y) of the ground.
  static glm::vec3 ToVector3(const glm::vec2& v) { return {v.x, 0, v.y}; }
  // Whether the directions are at most `toleranceDegrees` apart; false for a zero vector.
  static bool IsAboutSameDir(const glm::vec2& a, const glm::vec2& b, float toleranceDegrees);
  static float Cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }
  // Overlap tests; edges and touching count as overlapping.
  static bool CheckCircle2AABB(const glm::vec2& center, float radius, const glm::vec2& min, const glm::vec2& max);
  static bool CheckPoint2AABB(const glm::vec2& p, const glm::vec2& min, const glm::vec2& max);
  static bool CheckPoint2Circle(const glm::vec2& p, const glm::vec2& center, float radius);
  // The distance along the ray to the box (0 from inside); none when it misses.
  static std::optional<float> CheckRayToAABBState(const glm::vec2& origin, const glm::vec2& direction,
                                                  const glm::vec2& min, const glm::vec2& max);
  static bool CheckSegmentCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d);
  // A fan: apex, facing, full opening angle and radius, against a circle.
  static bool CheckFan2Circle(const glm::vec2& apex, const glm::vec2& facing, float openingDegrees, float radius,
                              const glm::vec2& center, float circleRadius);
  static bool CheckSegment2Circle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& center, float radius);
  // The foot of the perpendicular from p on the line through a and b (a itself when a == b).
  static glm::vec2 GetProjectivePoint(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b);
  // The point of the segment a-b nearest to p.
  static glm::vec2 NearestOnSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b);

  // --- scene tree (a null object finds nothing and changes nothing)
  // The object at a slash path below `object`; below its parent for Peer.
  static engine::Object* Child(const engine::Object* object, std::string_view path);
  static engine::Object* Peer(const engine::Object* object, std::string_view path);
  // The object itself when it has the name, else its first descendant with
  // it, depth first (inactive ones included).
  static engine::Object* DFSFindObject(engine::Object* object, std::string_view name);
  // Every descendant with the name, depth first (the object excluded).
  static std::vector<engine::Object*> FindObjectsByName(const engine::Object* object, std::string_view name);
  // Destroys every child; the direct child with the name (false when none).
  static void ClearChild(engine::Object* object);
  static bool DestroyChild(engine::Object* object, std::string_view name);
  // Puts `child` under `parent` (null: the scene root) with an identity local transform.
  static void SetChild(engine::Object* child, engine::Object* parent);
  // World position zero, rotation identity and local scale one; the local form.
  static void ResetTransform(engine::Object* object);
  static void ResetLocalTransform(engine::Object* object);
  // Every image of the object and below: white when bright, else grey; alpha kept.
  static void SetImageBright(engine::Object* object, bool bright);
  // Puts the object and every object below it (inactive ones included) on the layer.
  static void SetLayer(engine::Object* object, int layer);

  // --- collections
  // "1,2,255" to its bytes (the empty text to none of them); none when a part
  // is not a decimal 0 to 255.
  static std::optional<std::vector<uint8_t>> StrBytesToArray(std::string_view text, std::string_view separator = ",");
  // Stores value under key, replacing an old one; true when the key was new.
  template <class Map, class K, class V>
  static bool Add(Map& map, K&& key, V&& value) {
    return map.insert_or_assign(std::forward<K>(key), std::forward<V>(value)).second;
  }
  // The value under key, else fallback.
  template <class Map, class K>
  static typename Map::mapped_type Get(const Map& map, const K& key, typename Map::mapped_type fallback = {}) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  }
  // An item drawn from the context's random stream; null for an empty list.
  template <class T>
  static const T* GetRandomItemFromList(const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[size_t(engine::Random::Range(0, int(list.size())))];
  }
  // The enumerator named by the text (exactly), or whose listed value the text
  // spells as a decimal integer; none otherwise.
  template <class E>
  static std::optional<E> ToEnum(std::string_view text, std::initializer_list<std::pair<std::string_view, E>> names) {
    static_assert(std::is_enum_v<E>);
    for (const auto& [name, value] : names)
      if (name == text) return value;
    const std::optional<int64_t> number = WholeInteger(text);
    if (!number) return std::nullopt;
    for (const auto& [name, value] : names)
      if (int64_t(value) == *number) return value;
    return std::nullopt;
  }

 private:
  static std::optional<int64_t> WholeInteger(std::string_view text);
};
