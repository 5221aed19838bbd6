#pragma once
// Forms as other programs write them, built in code for the form tests and the benchmark.

#include <string>

#include "pdf/bytes.h"

namespace test {

// A hand-written form on one 400 × 400 page whose content ends with an unbalanced
// "q 2 0 0 2 0 0 cm":
//   /Annots: 0 "client.nom" (text, parent "client", V "Ancien", own appearance),
//            1 a Text comment whose /T is "client.nom" (with an appearance),
//            2 "accord" (check box on /On, states /On and /Off),
//            3 and 4 the two buttons of the radio group "choix" (on-states /A and /B, V /A),
//            5 "tourne" (text, appearance with a quarter-turn /Matrix),
//            6 "cache" (text, hidden),
//            7 a Link; the page binds /PSFlat1 … /PSFlat100 to another form already.
//   Read-only check box "fige" (annotation 8), /On.
pdf::Bytes hand_written_form();

// `pages` pages of 595 × 842 with four text fields each, "p{page}_f{i}", filled and with
// appearances, for the flattening benchmark.
pdf::Bytes filled_form(int pages);

}  // namespace test
