// The vocabulary is made of inline constants in Vocabulary.h, so that static initialisers of
// other translation units can use them safely; this unit only checks that the header stands alone.
#include "core/xml/Vocabulary.h"
