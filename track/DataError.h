#pragma once
#include <string>

namespace metro {

// What is wrong with a data file: the file, the line of the text (0 when not known), the
// field (a path such as Lines[2].Nodes[14].id, empty for the whole file) and why.
struct DataError {
    std::string file;
    int line = 0;
    std::string field;
    std::string message;

    // "data/lines.json:12: Lines[0].Nodes[3].id: no tunnel template 7 (there are 5)"
    std::string ToString() const {
        std::string s = file;
        if (line > 0) s += ":" + std::to_string(line);
        s += ": ";
        if (!field.empty()) s += field + ": ";
        return s + message;
    }
};

}  // namespace metro
