#ifndef OVANTA_IMAGING_ERROR_H_
#define OVANTA_IMAGING_ERROR_H_

#include <stdexcept>
#include <string>

namespace ovanta {

// The one exception type of Ovanta's core. what() is a sentence a photographer
// can act on: it names the file or the value and says what is wrong, keeping
// the underlying library's own words. Boundaries (batch line, preview text,
// message box, command line) put it into their own frame, e.g. "{name}: {error}".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ovanta

#endif  // OVANTA_IMAGING_ERROR_H_
