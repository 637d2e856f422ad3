// Marks for the toolkit's HTML printing that keep what they mark on one
// page, when it fits one: wxHTML by itself ends a page between any two
// lines, even between the lines of one table cell.
#pragma once

// The box (a table cell's content) that holds the mark is not cut.
constexpr const char* html_keep_whole = "<keepwhole>";
// Nor is the rest of the document, from the top of that box to its end.
constexpr const char* html_keep_to_end = "<keeptoend>";

// Teaches every wxHTML parser made from now on the marks. Idempotent.
void enable_html_keep_together();
