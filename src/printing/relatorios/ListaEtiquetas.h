#pragma once

#include <string>

#include "platform/dataset/Dataset.h"

namespace qv {

// The label list of the label screen, without the screen: one row per
// label, the quantity rule and the layout choice.
class ListaEtiquetas {
public:
    ListaEtiquetas();

    // `memItem`: the label rows the report prints.
    Dataset memItem{"memItem"};

    // The quantity typed (decimal comma) as a whole number of labels,
    // halves to the even neighbour: "2,5" gives 2, "3,5" gives 4; blank or
    // text that is no number gives 0.
    static int Quantidade(const std::string& texto);
    // A stored layout letter as the box selects it: "c" is "C"; anything
    // outside "A" to "J" is "A".
    static std::string Layout(const std::string& armazenado);

    // Appends `quantidade` rows of the current product row of `produto`
    // (nothing without a product, `Referencia` below 1, or quantity below 1).
    int Inserir(const Dataset& produto, int quantidade);
    // The current row; false on an empty list.
    bool Excluir();
    void ApagarTodos();
    int Quantidade() const { return memItem.recordCount(); }

private:
    int proximaReferencia_ = 1;
};

} // namespace qv
