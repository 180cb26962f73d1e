#include "track/DefaultDataDir.h"

#ifndef METRO_DATA_DIR
#define METRO_DATA_DIR "data"
#endif

namespace metro {

std::string DefaultDataDir() {
    return METRO_DATA_DIR;
}

}  // namespace metro
