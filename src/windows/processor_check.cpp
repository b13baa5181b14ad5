#include "windows/processor_check.h"

#include "common/message_catalogue.h"

#include <windows.h>

#include <stdio.h>

unsigned missing_processor_features()
{
    unsigned mask = PROCESSOR_NO_SSE | PROCESSOR_NO_SSE2 | PROCESSOR_NO_MMX;
    if (IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE))
        mask &= ~(unsigned)PROCESSOR_NO_SSE;
    if (IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE))
        mask &= ~(unsigned)PROCESSOR_NO_SSE2;
    if (IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE))
        mask &= ~(unsigned)PROCESSOR_NO_MMX;
    return mask;
}

int processor_warning_text(unsigned mask, char *text, size_t size)
{
    static const struct {
        unsigned bit;
        int message;
    } lines[] = {{PROCESSOR_NO_SSE, MSG_NO_SSE}, {PROCESSOR_NO_SSE2, MSG_NO_SSE2}, {PROCESSOR_NO_MMX, MSG_NO_MMX}};
    if (size == 0)
        return 0;
    text[0] = '\0';
    size_t used = 0;
    for (const auto &line : lines) {
        if (!(mask & line.bit))
            continue;
        int written = snprintf(text + used, size - used, "%s%s", used ? "\n" : "", catalogue_text(line.message));
        // All three lines fit in either language; a longer text is cut, never overrun.
        if (written < 0 || (size_t)written >= size - used)
            return 1;
        used += (size_t)written;
    }
    return used != 0;
}
