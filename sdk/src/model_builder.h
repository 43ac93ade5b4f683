// Reading of XML device descriptions (the build steps are members of
// d_system, defined in model_builder.cpp).
#ifndef NEXAL_MODEL_BUILDER_H
#define NEXAL_MODEL_BUILDER_H

#include <string_view>

// Access level words, without regard to letter case: "normal" 3,
// "maintenance" 2, "service" 1, "internal" 0; anything else -1.
int parse_user_level(std::string_view text);

// Data encoding words, without regard to letter case: "base64" 5, "text" 4,
// empty 0; anything else -1 (the caller warns and uses 0).
int parse_encoding(std::string_view text);

#endif
