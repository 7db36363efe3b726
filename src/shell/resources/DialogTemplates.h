#pragma once

#include <span>

#include "platform/DialogTemplate.h"

// Every dialog of the program as a template, with the ids of its controls in <Dialog>Ids.h.
namespace tolvar {

const DialogTemplate& MainDialogTemplate();         // 102
const DialogTemplate& ServerPageTemplate();         // 134
const DialogTemplate& AdvancedPageTemplate();       // 136
const DialogTemplate& ClientsPageTemplate();        // 138
const DialogTemplate& SeedServerDialogTemplate();   // 144
const DialogTemplate& StoppingDialogTemplate();     // 145
const DialogTemplate& StatsPageTemplate();          // 146
const DialogTemplate& AboutPageTemplate();          // 147
const DialogTemplate& SendMessageDialogTemplate();  // 149
const DialogTemplate& DialupDialogTemplate();       // 150
const DialogTemplate& KnownServersPageTemplate();   // 151
const DialogTemplate& ConsolePageTemplate();        // 160

// All of them in the order of their dialog ids.
std::span<const DialogTemplate* const> AllDialogTemplates();
// The template with that dialog id, or null.
const DialogTemplate* FindDialogTemplate(int dialogId);

}  // namespace tolvar
