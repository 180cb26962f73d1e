/*
 * Checks the start and finish station of missions 1 to StaticData::kLevels against the station
 * names of the catalogue's first line, by exact string, and stops at the first one missing. The
 * catalogue alone decides the result; the JSON only supplies the line number for the error.
 */
#include "content/track/MissionStations.h"

#include <set>

#include "rules/StaticData.h"

namespace metro::content {

bool MissionStations::Check(const SubwayData& catalogue, const eng::Json& json,
                            const std::string& path, DataError& error) {
    if (catalogue.Lines.empty()) return true;  // the catalogue's reader refuses that itself
    const LineInfo& first = catalogue.Lines.front();
    const std::set<std::string> on_line_1(first.stations.begin(), first.stations.end());
    // Stays 0 when the JSON has no first line with a station list; a missing station is still
    // reported then.
    int line = 0;
    if (const eng::Json* lines = json.Find("Lines"); lines && lines->Size() > 0)
        if (const eng::Json* stations = lines->Items()[0].Find("stations")) line = stations->line();
    for (int id = 1; id <= StaticData::kLevels; ++id) {
        const Mission& m = StaticData::GetMission(id);
        for (const std::string* s : {&m.station_start, &m.station_finish}) {
            if (!on_line_1.count(*s)) {
                error = {path, line, "Lines[0].stations",
                         "mission " + std::to_string(id) + " uses \"" + *s +
                             "\", which line 1 does not have"};
                return false;
            }
        }
    }
    return true;
}

}  // namespace metro::content
