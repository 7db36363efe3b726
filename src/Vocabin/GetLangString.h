#pragma once

// The one export of the language library. The result lives in a buffer that the next call
// overwrites, so callers copy it at once; an id without a text gives the empty text.
extern "C" __attribute__((visibility("default"))) const char* GetLangString(int id);
