#pragma once
// A frame of option buttons shown from and read back into a ProOptions state; the material and
// the estimate properties dialogs share it.
#include "masters/BuzaiProperties.h"

#include <QRadioButton>

#include <array>
#include <cstddef>

template <std::size_t N>
void showOptions(const std::array<QRadioButton *, N> &options, const ProOptions<N> &state)
{
    for (std::size_t i = 0; i < N; ++i) {
        options[i]->setEnabled(state.enabled[i]);
        // Exclusive buttons cannot be cleared one by one: clear all, then check the chosen.
        options[i]->setAutoExclusive(false);
        options[i]->setChecked(int16_t(i) == state.chosen);
        options[i]->setAutoExclusive(true);
    }
}

template <std::size_t N>
ProOptions<N> optionsShown(const std::array<QRadioButton *, N> &options)
{
    ProOptions<N> state;
    for (std::size_t i = 0; i < N; ++i) {
        state.enabled[i] = options[i]->isEnabled();
        if (options[i]->isChecked())
            state.chosen = int16_t(i);
    }
    return state;
}
