/*
 * Checks that separators, wildcards, quotes and tabs each become one underscore, while spaces and
 * dots stay.
 */
#include <gtest/gtest.h>

#include "foundations/StringHelper.h"

using namespace vexlo;

TEST(StringHelper, ReplacesCharactersNotAllowedInFileNames) {
    EXPECT_EQ(StringHelper::StringToFilename("a/b\\c:d*e?f\"g<h>i|j\tk.txt"), "a_b_c_d_e_f_g_h_i_j_k.txt");
    EXPECT_EQ(StringHelper::StringToFilename("plain name.json"), "plain name.json");
}
