#pragma once

// Two slides of the show that output tests draw again and again: a curve slide on a plain
// background and a geometric slide.

#include "draw/base/Colour.h"
#include "draw/pattern/SlideRecipe.h"

inline SlideRecipe curveSlideRecipe()
{
    SlideRecipe recipe;
    recipe.window = PatternWindow::Curves;
    recipe.randomState = 0x2545F491u;
    recipe.width = 3;
    recipe.divisor = 90.0;
    recipe.backColour = RGB(30, 60, 90);
    return recipe;
}

inline SlideRecipe geometricSlideRecipe()
{
    SlideRecipe recipe;
    recipe.window = PatternWindow::Geometric;
    recipe.randomState = 0x1234567u;
    recipe.width = 2;
    return recipe;
}
