/*
 * Turns rail data and the line catalogue into JSON and back, and moves that JSON to and from disk.
 * A read goes through ReadJson and then FromJson, which checks each field with a Reader and stops
 * at the first problem, described in the DataError. FromJson fills a local object and hands it
 * over at the very end, so a failed read leaves the caller's data unchanged. For a write, ToJson
 * builds the tree and WriteJson puts it in place by way of a temporary file.
 */
#include "track/TrackStorage.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/platform/FileText.h"

namespace metro {

namespace {

using eng::Json;

// Walks a parsed file, remembering the first problem with its path and line.
class Reader {
public:
    Reader(const std::string& file, DataError& error) : file_(file), error_(error) {}

    // Returns false in every case, so a check can report and leave in one statement. The line
    // number comes from `at`, so pass the value at fault rather than its parent.
    bool Fail(const Json& at, const std::string& field, const std::string& message) {
        error_ = {file_, at.line(), field, message};
        return false;
    }

    // A missing key has no line of its own, so the enclosing object's line is reported; a value of
    // the wrong type is reported at its own line.
    const Json* Member(const Json& obj, const std::string& path, const char* key, Json::Type type) {
        const Json* v = obj.Find(key);
        std::string field = Join(path, key);
        if (!v) {
            Fail(obj, field, "missing");
            return nullptr;
        }
        if (v->type() != type) {
            Fail(*v, field, "expected " + Article(type) + ", found " + Article(v->type()));
            return nullptr;
        }
        return v;
    }

    // Fills `out` one component at a time, so a failure can leave it half written; the callers
    // pass locals that they then drop. The limit itself is still accepted.
    bool Vector(const Json& v, const std::string& field, float limit, const char* unit,
                eng::Vector3& out) {
        if (!v.IsArray() || v.Size() != 3)
            return Fail(v, field, "expected an array of three numbers");
        for (int i = 0; i < 3; ++i) {
            const Json& c = v.Items()[std::size_t(i)];
            if (!c.IsNumber())
                return Fail(c, field + "[" + std::to_string(i) + "]", "expected a number");
            float f = c.AsFloat();
            // Must come before the limit test: a NaN compares false with everything and would pass
            // it.
            if (!std::isfinite(f))
                return Fail(c, field + "[" + std::to_string(i) + "]", "number out of range");
            if (std::fabs(f) > limit)
                return Fail(c, field + "[" + std::to_string(i) + "]",
                            Json::NumberText(f, true) + " is out of bounds (at most " +
                                std::to_string(long(limit)) + " " + unit + " either way)");
            out[i] = f;
        }
        return true;
    }

    // The caller has already made sure that v is a number, through Member.
    bool Integer(const Json& v, const std::string& field, std::int32_t& out) {
        double d = v.AsNumber();
        // 7.0 passes and 7.5 does not. The range is tested before the cast, because converting a
        // double that does not fit the integer is undefined behaviour.
        if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
            d > std::numeric_limits<std::int32_t>::max())
            return Fail(v, field, "expected a whole number");
        out = std::int32_t(d);
        return true;
    }

    // "Lines[0]" and "Name" give "Lines[0].Name"; at the top level the key stands alone, without a
    // leading dot.
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }
    static std::string Index(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }
    static std::string Article(Json::Type type) {
        std::string name(Json::TypeName(type));
        return (type == Json::Type::Array || type == Json::Type::Object ? "an " : "a ") + name;
    }

private:
    // References, so a Reader must not outlive the file name and the error it was made with.
    const std::string& file_;
    DataError& error_;
};

// The order x, y, z is what Reader::Vector expects when it fills components 0 to 2.
Json VectorJson(eng::Vector3 v) {
    Json a = Json::Array();
    a.Push(Json(v.x));
    a.Push(Json(v.y));
    a.Push(Json(v.z));
    return a;
}

Json PointsJson(const std::vector<eng::Vector3>& points) {
    Json a = Json::Array();
    for (const eng::Vector3& p : points) a.Push(VectorJson(p));
    return a;
}

// The keys are at the top level, hence the empty path. A bad height in the fourth point is
// reported as DirectWayPoints[3][1].
bool ReadPoints(Reader& r, const Json& root, const char* key, std::vector<eng::Vector3>& out) {
    const Json* arr = r.Member(root, "", key, Json::Type::Array);
    if (!arr) return false;
    // Two points are the least that make a stretch of track with a direction.
    if (arr->Size() < 2)
        return r.Fail(*arr, key,
                      "needs at least two waypoints, has " + std::to_string(arr->Size()));
    if (arr->Size() > TrackLimits::kWayPoints)
        return r.Fail(*arr, key,
                      std::to_string(arr->Size()) + " waypoints, at most " +
                          std::to_string(TrackLimits::kWayPoints));
    out.clear();
    // Reserved after the size check, so the file can't ask for more than kWayPoints entries.
    out.reserve(arr->Size());
    for (std::size_t i = 0; i < arr->Size(); ++i) {
        eng::Vector3 p;
        if (!r.Vector(arr->Items()[i], Reader::Index(key, i), TrackLimits::kWorld, "m", p))
            return false;
        out.push_back(p);
    }
    return true;
}

}  // namespace

// FromJson requires all four keys, so one dropped or renamed here makes the written file
// unreadable.
Json TrackStorage::ToJson(const RailData& rails) {
    Json root = Json::Object();
    root.Set("DirectWayPoints", PointsJson(rails.DirectWayPoints));
    root.Set("ReversWayPoints", PointsJson(rails.ReversWayPoints));
    root.Set("way_length", Json(rails.way_length));
    root.Set("log", Json(rails.log));
    return root;
}

bool TrackStorage::FromJson(const Json& json, const std::string& file, RailData& out,
                            DataError& error) {
    Reader r(file, error);
    if (!json.IsObject()) return r.Fail(json, "", "expected an object");
    // Filled on the side; `out` is replaced once every field has passed.
    RailData rails;
    if (!ReadPoints(r, json, "DirectWayPoints", rails.DirectWayPoints)) return false;
    if (!ReadPoints(r, json, "ReversWayPoints", rails.ReversWayPoints)) return false;
    const Json* length = r.Member(json, "", "way_length", Json::Type::Number);
    if (!length) return false;
    rails.way_length = length->AsFloat();
    if (!std::isfinite(rails.way_length))
        return r.Fail(*length, "way_length", "number out of range");
    const Json* log = r.Member(json, "", "log", Json::Type::String);
    if (!log) return false;
    rails.log = log->AsString();
    out = std::move(rails);
    return true;
}

Json TrackStorage::ToJson(const SubwayData& catalogue) {
    Json lines = Json::Array();
    // Array order carries meaning: it sets the line numbers and the order of stations and pieces
    // along a line.
    for (const LineInfo& line : catalogue.Lines) {
        Json l = Json::Object();
        l.Set("Name", Json(line.Name));
        Json names = Json::Array();
        for (const std::string& s : line.stations) names.Push(Json(s));
        l.Set("stations", names);
        Json nodes = Json::Array();
        for (const SubwayNodeGenerationData& n : line.Nodes) {
            Json rec = Json::Object();
            // Written as the enumerator's number, which FromJson checks with IsValidNodeType
            // before casting back.
            rec.Set("type", Json(int(n.type)));
            rec.Set("id", Json(int(n.id)));
            rec.Set("inversed", Json(n.inversed));
            rec.Set("position", VectorJson(n.position));
            rec.Set("rotation", VectorJson(n.rotation));
            nodes.Push(rec);
        }
        l.Set("Nodes", nodes);
        lines.Push(l);
    }
    Json root = Json::Object();
    root.Set("Lines", lines);
    return root;
}

// Applies the rules that SubwayGenerator::Load depends on, among them ids that fit the templates
// and a name for each station piece. A catalogue that breaks one is refused as a whole, with the
// field and line in the error.
bool TrackStorage::FromJson(const Json& json, const std::string& file, const TemplateCounts& counts,
                            SubwayData& out, DataError& error) {
    Reader r(file, error);
    if (!json.IsObject()) return r.Fail(json, "", "expected an object");
    const Json* lines = r.Member(json, "", "Lines", Json::Type::Array);
    if (!lines) return false;
    if (lines->Size() == 0) return r.Fail(*lines, "Lines", "the catalogue has no line");
    if (lines->Size() > TrackLimits::kLines)
        return r.Fail(*lines, "Lines",
                      std::to_string(lines->Size()) + " lines, at most " +
                          std::to_string(TrackLimits::kLines));
    SubwayData data;
    // Names met so far, compared exactly: two names that differ in case are two lines.
    std::set<std::string> names;
    for (std::size_t li = 0; li < lines->Size(); ++li) {
        const Json& lj = lines->Items()[li];
        std::string lpath = Reader::Index("Lines", li);
        if (!lj.IsObject()) return r.Fail(lj, lpath, "expected an object");
        LineInfo line;
        const Json* name = r.Member(lj, lpath, "Name", Json::Type::String);
        if (!name) return false;
        line.Name = name->AsString();
        if (line.Name.empty()) return r.Fail(*name, lpath + ".Name", "a line needs a name");
        if (!names.insert(line.Name).second)
            return r.Fail(*name, lpath + ".Name",
                          "a second line named \"" + line.Name + "\" could never be loaded");
        const Json* stations = r.Member(lj, lpath, "stations", Json::Type::Array);
        if (!stations) return false;
        // The number of names can't be judged yet; it is compared with the station pieces after
        // those have been read.
        for (std::size_t si = 0; si < stations->Size(); ++si) {
            const Json& s = stations->Items()[si];
            std::string spath = Reader::Index(lpath + ".stations", si);
            if (!s.IsString()) return r.Fail(s, spath, "expected a string");
            if (s.AsString().empty()) return r.Fail(s, spath, "a station needs a name");
            line.stations.push_back(s.AsString());
        }
        const Json* nodes = r.Member(lj, lpath, "Nodes", Json::Type::Array);
        if (!nodes) return false;
        std::string npath = lpath + ".Nodes";
        // Tested before the loop, so an oversized list is refused without reading its records.
        if (nodes->Size() > TrackLimits::kPiecesPerLine)
            return r.Fail(*nodes, npath,
                          std::to_string(nodes->Size()) + " pieces, at most " +
                              std::to_string(TrackLimits::kPiecesPerLine));
        int stationPieces = 0;
        for (std::size_t ni = 0; ni < nodes->Size(); ++ni) {
            const Json& nj = nodes->Items()[ni];
            std::string path = Reader::Index(npath, ni);
            if (!nj.IsObject()) return r.Fail(nj, path, "expected an object");
            SubwayNodeGenerationData rec;
            const Json* type = r.Member(nj, path, "type", Json::Type::Number);
            if (!type) return false;
            std::int32_t t = 0;
            if (!r.Integer(*type, path + ".type", t)) return false;
            // Checked before the cast, so rec.type holds one of the three enumerators from here
            // on.
            if (!IsValidNodeType(t))
                return r.Fail(*type, path + ".type",
                              "expected 0 (station), 1 (tunnel) or 2 (end piece), found " +
                                  std::to_string(t));
            rec.type = NodeType(t);
            const Json* id = r.Member(nj, path, "id", Json::Type::Number);
            if (!id || !r.Integer(*id, path + ".id", rec.id)) return false;
            // Ids are 0-based, so five tunnel templates allow 0 to 4. There is one end piece
            // template, which leaves 0 as its sole id.
            int available = rec.type == NodeType::Station  ? counts.stations
                            : rec.type == NodeType::Tunnel ? counts.tunnels
                                                           : 1;
            if (rec.id < 0 || rec.id >= available) {
                std::string kind = rec.type == NodeType::Station  ? "station template"
                                   : rec.type == NodeType::Tunnel ? "tunnel template"
                                                                  : "end piece template";
                return r.Fail(*id, path + ".id",
                              "no " + kind + " " + std::to_string(rec.id) + " (ids run from 0 to " +
                                  std::to_string(available - 1) + ")");
            }
            const Json* inv = r.Member(nj, path, "inversed", Json::Type::Bool);
            if (!inv) return false;
            rec.inversed = inv->AsBool();
            const Json* pos = r.Member(nj, path, "position", Json::Type::Array);
            if (!pos || !r.Vector(*pos, path + ".position", TrackLimits::kWorld, "m", rec.position))
                return false;
            const Json* rot = r.Member(nj, path, "rotation", Json::Type::Array);
            if (!rot ||
                !r.Vector(*rot, path + ".rotation", TrackLimits::kAngle, "degrees", rec.rotation))
                return false;
            // In a line of four pieces these are 0 and 3. A lone piece counts as an end and passes
            // here; the size check after the loop refuses it.
            bool end = ni == 0 || ni + 1 == nodes->Size();
            if (end && rec.type != NodeType::Finish)
                return r.Fail(*type, path + ".type",
                              "a line starts and ends with an end piece (2)");
            // With the check above, this makes position and type agree, as Load picks finish1 and
            // finish2 by position alone.
            if (!end && rec.type == NodeType::Finish)
                return r.Fail(*type, path + ".type",
                              "an end piece can only be the first or the last piece");
            if (rec.type == NodeType::Station) ++stationPieces;
            line.Nodes.push_back(rec);
        }
        // Catches an empty list too, for which the loop did not run.
        if (nodes->Size() < 2)
            return r.Fail(*nodes, npath,
                          "a line needs its two end pieces, has " + std::to_string(nodes->Size()) +
                              " pieces");
        if (stationPieces == 0) return r.Fail(*nodes, npath, "a line needs at least one station");
        // Stricter than Load, which stops on missing names but ignores surplus ones: three names
        // for two station pieces are refused here.
        if (stationPieces != line.StationsCount())
            return r.Fail(*stations, lpath + ".stations",
                          std::to_string(line.StationsCount()) + " names for " +
                              std::to_string(stationPieces) + " station pieces");
        data.Lines.push_back(std::move(line));
    }
    out = std::move(data);
    return true;
}

bool TrackStorage::ReadJson(const std::string& path, Json& out, DataError& error) {
    std::string text, problem;
    if (!eng::ReadFileText(path, TrackLimits::kFileBytes, text, problem)) {
        error = {path, 0, "", problem};
        return false;
    }
    eng::JsonError je;
    std::optional<Json> parsed = Json::Parse(text, je);
    if (!parsed) {
        error = {path, je.line, "", "column " + std::to_string(je.column) + ": " + je.message};
        return false;
    }
    out = std::move(*parsed);
    return true;
}

bool TrackStorage::ReadRailData(const std::string& path, RailData& out, DataError& error) {
    Json json;
    // FromJson runs only if the file was read and parsed, so `error` describes the step that
    // failed. The path also serves as the file name in messages.
    return ReadJson(path, json, error) && FromJson(json, path, out, error);
}

bool TrackStorage::ReadSubwayData(const std::string& path, const TemplateCounts& counts,
                                  SubwayData& out, DataError& error) {
    Json json;
    return ReadJson(path, json, error) && FromJson(json, path, counts, out, error);
}

// The target is not touched until the new text has been written out in full, so a failed write
// leaves the previous file in place.
bool TrackStorage::WriteJson(const std::string& path, const Json& value, DataError& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // The result in ec is not examined: if the folder can't be made, opening the temporary file
    // fails and is reported below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    // "data/lines.json" becomes "data/lines.json.tmp". Staying in the same folder keeps the rename
    // within one file system, where no copying is needed.
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename; Windows would not normally rename a
        // file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::string text = value.Dump();
        out.write(text.data(), std::streamsize(text.size()));
        // Pushes out buffered text before the test; otherwise a full disk might show up only in
        // the destructor, which reports nothing. A failed open is caught by the same test.
        out.flush();
        if (!out) {
            error = {path, 0, "", "can't write the file"};
            fs::remove(temp, ec);
            return false;
        }
    }
    // Replaces an existing file of that name in one step.
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is built first, because the remove below overwrites ec.
        error = {path, 0, "", "can't replace the file: " + ec.message()};
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace metro
