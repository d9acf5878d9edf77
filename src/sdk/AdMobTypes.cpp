/*
 * Converts the ad enums to names, parses error kinds back, and builds an AdError from a kind. The
 * parser compares against ToString, so both share one spelling; a new error kind needs a case in
 * both switches and an entry in the parser's list.
 */
#include "sdk/AdMobTypes.h"

namespace sdk {

const char* ToString(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Top";
}

const char* ToString(AdErrorKind k) {
    switch (k) {
    case AdErrorKind::InternalError:
        return "InternalError";
    case AdErrorKind::InvalidRequest:
        return "InvalidRequest";
    case AdErrorKind::NetworkError:
        return "NetworkError";
    case AdErrorKind::NoFill:
        return "NoFill";
    }
    return "InternalError";
}

// The match is exact and case-sensitive: "NoFill" parses, "nofill" yields nullopt.
std::optional<AdErrorKind> ParseAdErrorKind(std::string_view name) {
    for (auto k : {AdErrorKind::InternalError, AdErrorKind::InvalidRequest, AdErrorKind::NetworkError,
                   AdErrorKind::NoFill})
        if (name == ToString(k)) return k;
    return std::nullopt;
}

AdError AdError::FromKind(AdErrorKind k) {
    AdError e;
    // The code is the enumerator's own number, so NoFill gives 3; renumbering the enum would
    // change reported codes.
    e.code = static_cast<int>(k);
    switch (k) {
    case AdErrorKind::InternalError:
        e.message = "Internal error.";
        break;
    case AdErrorKind::InvalidRequest:
        e.message = "Invalid request.";
        break;
    case AdErrorKind::NetworkError:
        e.message = "Network error.";
        break;
    case AdErrorKind::NoFill:
        e.message = "No fill.";
        break;
    }
    return e;
}

const char* ToString(AppState s) {
    return s == AppState::Foreground ? "Foreground" : "Background";
}

} // namespace sdk
