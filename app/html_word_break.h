// <wbr> for the toolkit's HTML: a place inside a word where a printed line
// may end. wxHTML by itself ends lines only at blanks.
#pragma once

// Teaches every wxHTML parser made from now on the <wbr> tag. Idempotent.
void enable_html_word_breaks();
