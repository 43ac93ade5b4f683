// Value literals of the device protocol: printing, parsing, tuple replies.
#ifndef NEXAL_LITERAL_H
#define NEXAL_LITERAL_H

#include <string>
#include <string_view>

#include "value.h"

struct d_type;

// The value as request text. With enclose set, strings are wrapped in
// double quotes and tuples in parentheses.
std::string format_value_literal(const d_value &value, bool enclose);
void append_value_literal(std::string &out, const d_value &value, bool enclose);

// A value of the given declared type id from reply text, without time
// stamp. Invalid literals give an error value with code -2 and one of the
// texts "Empty literal", "Invalid boolean literal", "Invalid integer
// literal", "Invalid real literal", "Unquoted string literal", "Unquoted
// binary literal". Ids 6, 7, 8 and unknown ids give an empty value.
d_value parse_value_literal(std::string_view text, int type_id);

// A tuple reply of a declared type: one element per member, parsed with the
// member's type id from the tokens between the outer parentheses (which are
// not checked). Elements without a token stay empty; tokens beyond the
// members are ignored.
d_value parse_tuple_reply(std::string_view text, const d_type &type);

// Reply text as a value of the given type: tuples for declared types
// (ids 6 and 7), parse_value_literal otherwise; a missing type gives an
// empty value.
d_value parse_typed_literal(std::string_view text, const d_type *type);

// The tuple splitter: takes the next token from rest (skipping spaces) and
// returns false when there is none. Tokens keep their quotes, parentheses
// and backslashes.
bool next_literal_token(std::string_view &rest, std::string_view &token);

#endif
