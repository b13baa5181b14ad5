#include "common/window_title.h"

#include "common/message_catalogue.h"
#include "resources/version.h"

#include <stdio.h>

void set_window_title(HWND window, int text_id)
{
    char title[WINDOW_TITLE_SIZE];
    int length = snprintf(title, sizeof title, "%s %s %s %s", LORVANE_PRODUCT_NAME, LORVANE_VERSION_TEXT,
                          catalogue_text(text_id), LORVANE_AUTHOR_CREDIT);
    if (length >= 0)
        SetWindowTextA(window, title);
}

void set_control_texts(HWND dialog, const ControlText *texts, int count)
{
    for (int i = 0; i < count; ++i)
        SetDlgItemTextA(dialog, texts[i].id, catalogue_text(texts[i].text));
}
