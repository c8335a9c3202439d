#include "data/modules/DmRelatorios.h"

#include "data/classes/entidades/TClassEmitirRelatorio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DescritoresEntidades.h"

namespace qv {

TDmGerarRelatorio::TDmGerarRelatorio() : TDmEntidade(entidades::GerarRelatorio) {}

bool TDmGerarRelatorio::Buscar(const std::string& Filtro, Callback s, Callback e) {
    return Ler(1, 81, "GerarRelatorio/excluido=false&" + Filtro + "&versao=1", std::move(s), std::move(e));
}

bool TDmGerarRelatorio::RetornoReferenciaRelatorio(const std::string& NomeRel) {
    return Buscar01(2, 81, false, false, nullptr, nullptr,
                    "RelatorioReferencia/" + NomeRel + "/" + RefCliente());
}

bool TDmGerarRelatorio::EmitirRelatorio(TClassEmitirRelatorio& Obj) {
    return AlterarPost("EmitirRelatorio", &Obj, nullptr, nullptr,
                       "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
}

std::string TDmGerarRelatorio::ResgatarRelatorio(std::int32_t Relatorio_Ref, const std::string& versao) {
    std::string caminho;
    principal()->BuscarArquivoResultado("RELATORIO", "Relatorio", caminho, versao, "Rel", Relatorio_Ref);
    return caminho;
}

TDmRelatorio::TDmRelatorio() {
    const TDmPrincipal& p = DmPrincipal();
    RESTClientMEmpresa = p.BaseURL("Adm");
    RESTClient = RESTClient2 = RESTClient3 = RESTClientFiltro = RESTClientCbx = p.BaseURL("Rel");

    using T = FieldType;
    // Quantities stay exact to four decimals, like the money beside them.
    const std::pair<const char*, T> pedido[] = {
        {"referencia", T::Integer}, {"emissao", T::DateTime},     {"documento", T::Text},
        {"descricao", T::Text},     {"valor", T::Currency},       {"frete", T::Currency},
        {"despesa", T::Currency},   {"desconto", T::Currency},    {"juros", T::Currency},
        {"unidade", T::Text},       {"produto", T::Text},         {"quantidade", T::Currency},
        {"valorUnitario", T::Currency}, {"descontoItem", T::Currency}, {"vendedor", T::Text},
        {"empresa", T::Integer},    {"empRazao", T::Text},        {"empInscEst", T::Text},
        {"endTipo", T::Text},       {"endCep", T::Text},          {"endLogradouro", T::Text},
        {"endNumero", T::Text},     {"endComp", T::Text},         {"endBairro", T::Text},
        {"endCidade", T::Text},     {"endEstado", T::Text},       {"endContato", T::Text},
        {"endTelefone", T::Text},   {"empCnpj", T::Text},         {"empCpf", T::Text},
        {"parcelas", T::Text},      {"obs", T::Memo},
    };
    for (const auto& [nome, tipo] : pedido)
        memPedido.addField(nome, tipo);
    for (Dataset* t : {&memFiltro, &memCombo}) {
        t->addField("referencia", T::Integer);
        t->addField("tabela", T::Text, 50);
        t->addField("descricao", T::Text, 100);
        t->addField("tipo", T::Text);
        t->addField("filtroServidor", T::Text, 200);
        t->setIndexFieldNames("referencia");
    }
}

} // namespace qv
