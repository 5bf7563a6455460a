#pragma once
#include "TListViewColors.h"

// The colour set of the designer list box: the list view's roles and
// behaviour with the list box's own presets; its header colours stay unused.
class TListColors : public TListViewColors {
    Q_OBJECT
public:
    explicit TListColors(QObject* parent = nullptr);
};
