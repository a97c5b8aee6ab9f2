/*
 * Turns a stored exception into text by rethrowing it and catching it by type; null is answered
 * first, because `std::rethrow_exception` must not be given a null pointer.
 */
#include "Foundation/ErrorDescription.hpp"

#include "Foundation/CancellationError.hpp"

namespace torvane {

std::string describeError(const std::exception_ptr& error) {
    if (!error) {
        return "an unknown error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (const CancellationError& cancelled) {
        return cancelled.what();
    } catch (...) {
        return "an unknown error";
    }
}

}  // namespace torvane
