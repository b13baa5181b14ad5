// The message catalogue's table, expanded from its one list in the header.
#include "common/message_catalogue.h"

// Zero (German) at load: an error box of the very first settings read, before the
// stored language is known, is worded in German.
std::atomic<int32_t> Language{0};

#define LORVANE_MESSAGE_TEXTS(id, english, german) {{german, english}},
const TextPair MessageCatalogue[MESSAGE_COUNT] = {LORVANE_MESSAGES(LORVANE_MESSAGE_TEXTS)};
#undef LORVANE_MESSAGE_TEXTS

int current_language()
{
    // The stored value is used as a slot index. Anything but German (a value edited
    // by hand, or left by another version) shows English instead of reading past
    // the pair.
    return Language.load() == LANGUAGE_GERMAN ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
}

const char *catalogue_text(int id)
{
    if (id < 0 || id >= MESSAGE_COUNT)
        return "";
    return MessageCatalogue[id].text[current_language()];
}
