#pragma once

class QWidget;

// Every line edit and multi-line text under `root` shows the beginning of
// its text with the cursor there: a long loaded value ("Antenne", a remark)
// opens at its start, not at its end. Called after loading stored values.
void ShowTextStarts(QWidget* root);
