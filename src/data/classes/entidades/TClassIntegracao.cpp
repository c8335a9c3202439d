#include "data/classes/entidades/TClassIntegracao.h"

namespace qv {

const ClassDescriptor& TClassIntegracao::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassIntegracao>("TClassIntegracao")
                                         .property("Nome", &TClassIntegracao::Nome)
                                         .property("Tipo", &TClassIntegracao::Tipo)
                                         .property("token", &TClassIntegracao::token)
                                         .property("validadeToken", &TClassIntegracao::validadeToken)
                                         .property("Status", &TClassIntegracao::Status)
                                         .property("DataUltimoAcesso", &TClassIntegracao::DataUltimoAcesso)
                                         .property("Pagina", &TClassIntegracao::Pagina)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassIntegracaoDados::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassIntegracaoDados>("TClassIntegracaoDados")
                                         .property("Integracao_Ref", &TClassIntegracaoDados::Integracao_Ref)
                                         .property("Variavel", &TClassIntegracaoDados::Variavel)
                                         .property("Valor", &TClassIntegracaoDados::Valor)
                                         .property("Funcao", &TClassIntegracaoDados::Funcao)
                                         .property("Status", &TClassIntegracaoDados::Status)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassIntegracaoBase::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassIntegracaoBase>("TClassIntegracaoBase")
                                         .property("Integracao_Ref", &TClassIntegracaoBase::Integracao_Ref)
                                         .property("NomeIntegracao", &TClassIntegracaoBase::NomeIntegracao)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassIntegracaoInterrupcao::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassIntegracaoInterrupcao>("TClassIntegracaoInterrupcao")
            .property("idInterrupcao", &TClassIntegracaoInterrupcao::idInterrupcao)
            .property("DescricaoInterrupcao", &TClassIntegracaoInterrupcao::DescricaoInterrupcao)
            .property("End", &TClassIntegracaoInterrupcao::End)
            .property("Start", &TClassIntegracaoInterrupcao::Start)
            .inherit(TClassIntegracaoBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassProdutoRefIntegracaoItem::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassProdutoRefIntegracaoItem>("TClassProdutoRefIntegracaoItem")
            .property("Produto_ref", &TClassProdutoRefIntegracaoItem::Produto_ref)
            .property("Integracao_Ref", &TClassProdutoRefIntegracaoItem::Integracao_Ref)
            .property("Status", &TClassProdutoRefIntegracaoItem::Status)
            .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassProdutoRefIntegracao::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassProdutoRefIntegracao>("TClassProdutoRefIntegracao")
            .property("ProcessoRef", &TClassProdutoRefIntegracao::ProcessoRef)
            .property("ListaProdutoRefIntegracaoItem", &TClassProdutoRefIntegracao::ListaProdutoRefIntegracaoItem)
            .inherit(TClassBase::classDescriptor());
    return d;
}

} // namespace qv
