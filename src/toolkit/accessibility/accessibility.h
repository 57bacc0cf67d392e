#pragma once

// What a screen reader learns of the toolkit's windows and controls. Nothing of it is made
// until an assistive technology listens.
namespace accessibility {

// Makes the toolkit's controls describe themselves once a reader listens; call once, after the
// application object.
void install();

} // namespace accessibility
