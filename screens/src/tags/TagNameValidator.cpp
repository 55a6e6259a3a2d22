/*
 * Lets a text field check tag names by casting the result of tagtext::validateName to State, so
 * both must number their outcomes alike.
 */
#include <screens/tags/TagNameValidator.h>

#include <setup/document/TagText.h>

TagNameValidator::~TagNameValidator() = default;

TagNameValidator::State TagNameValidator::validate(const zarn::String& text, int) const
{
    return static_cast<State>(tagtext::validateName(text));
}
