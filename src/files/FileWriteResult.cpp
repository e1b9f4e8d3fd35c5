/*
 * Builds a failed write result from an errno value through strerror.
 */
#include "files/FileWriteResult.h"

#include <cstring>

namespace telim {

FileWriteResult FileWriteResult::failure(int errorNumber) {
    return {false, std::strerror(errorNumber)};
}

} // namespace telim
