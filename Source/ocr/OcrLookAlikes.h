#pragma once
// Characters whose class the line around them rules out. A font's classifier
// sees each glyph scaled to its grid, so print it was not drawn from can read
// with high confidence as a look-alike: a lower-case x as an X, a t as an l,
// a 0 as an O.

#include <mvlib/mvlib.h>

#include <string>
#include <vector>

// Reconsiders the characters of a word read by a multilayer perceptron font
// (version 2) against their line, in place:
// - a character classed as one of the tall glyphs (capitals, digits, b d f h
//   k l) whose height lies nearer the line's x-height than its tall
//   characters' is no such glyph: a capital whose small form is the same
//   shape (C O S U V W X Z) reads as that small letter, sure by both classes;
//   any other takes its best small letter of the x-height with that class's
//   own confidence, which lets the read fail. Only fonts with small letters
//   are reconsidered so.
// - an O between two digits is taken for a 0 unless the classifier is a
//   hundred times surer of the O; the confidence is the class's share after
//   that weighting, so a near call fails the read.
// `confidence` holds one value (0 to 1) per character of `text`. Nothing
// changes when the characters' features or classes cannot be had.
void ReconsiderLookAlikes(int classifier, const mv::Object& chars, const mv::Object& image, std::string* text,
                          std::vector<double>* confidence);
