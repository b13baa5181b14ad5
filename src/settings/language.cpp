// Text lookup in the language the user chose.
#include "settings/message_catalogue.h"

#include "settings/settings_table.h"

int current_language()
{
    // The stored value is used as a slot index. Anything but German (a value edited
    // by hand, or left by another version) shows English instead of reading past
    // the pair.
    return g_settings.language.load() == LANGUAGE_GERMAN ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
}

const char *catalogue_text(int id)
{
    if (id < 0 || id >= MESSAGE_COUNT)
        return "";
    return MessageCatalogue[id].text[current_language()];
}
