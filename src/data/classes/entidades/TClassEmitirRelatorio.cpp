#include "data/classes/entidades/TClassEmitirRelatorio.h"

namespace qv {

const ClassDescriptor& TClassEmitirRelatorioFiltroTabela::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassEmitirRelatorioFiltroTabela>("TClassEmitirRelatorioFiltroTabela")
            .property("Tabela", &TClassEmitirRelatorioFiltroTabela::Tabela)
            .property("Prefixo", &TClassEmitirRelatorioFiltroTabela::Prefixo)
            .property("campoTabela", &TClassEmitirRelatorioFiltroTabela::campoTabela)
            .property("opcao", &TClassEmitirRelatorioFiltroTabela::opcao)
            .property("Operador", &TClassEmitirRelatorioFiltroTabela::Operador)
            .property("OpcaoFinal", &TClassEmitirRelatorioFiltroTabela::OpcaoFinal)
            .build();
    return d;
}

const ClassDescriptor& TClassEmitirRelatorioTabela::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassEmitirRelatorioTabela>("TClassEmitirRelatorioTabela")
            .property("Tabela", &TClassEmitirRelatorioTabela::Tabela)
            .property("Filtro", &TClassEmitirRelatorioTabela::Filtro)
            .property("ListaClassEmitirRelatorioFiltroTabela",
                      &TClassEmitirRelatorioTabela::ListaClassEmitirRelatorioFiltroTabela)
            .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassEmitirRelatorio::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassEmitirRelatorio>("TClassEmitirRelatorio")
                                         .property("Referencia_Ref", &TClassEmitirRelatorio::Referencia_Ref)
                                         .property("Processo_Ref", &TClassEmitirRelatorio::Processo_Ref)
                                         .property("ListaClassEmitirRelatorioTabela",
                                                   &TClassEmitirRelatorio::ListaClassEmitirRelatorioTabela)
                                         .property("Personalizado", &TClassEmitirRelatorio::Personalizado)
                                         .property("Csv", &TClassEmitirRelatorio::Csv)
                                         .property("versao", &TClassEmitirRelatorio::versao)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

} // namespace qv
