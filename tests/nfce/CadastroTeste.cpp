#include "tests/nfce/CadastroTeste.h"

#include "data/classes/entidades/TClassProduto.h"
#include "data/classes/entidades/TClassTributacao.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmProduto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/VendaTeste.h"

#include <gtest/gtest.h>

namespace qv::nfce::teste {

void prepararVendaRepetida(TClassRegistroCompleto& r, const std::string& uf) {
    r.Referencia = 0;
    r.ListaRNotaFiscal[0].Numero = 0;
    r.ListaRNotaFiscal[0].Referencia = 0;
    r.ListaRNotaFiscal[0].Registro_Ref = 0;
    cadastrarProdutos(r, uf);
}

void cadastrarProdutos(TClassRegistroCompleto& r, const std::string& uf) {
    TClassTributacao regra;
    regra.Descricao = "Revenda Simples";
    regra.Cst_Pis_Sai = "49";
    regra.Cst_Cofins_Sai = "49";
    regra.Cst_Ipi = "99";
    TDmTributacao regras;
    ASSERT_TRUE(regras.Incluir(regra));
    TClassTributacao_Item estado;
    estado.Tributacao_Ref = regra.Referencia;
    estado.Estado = uf;
    estado.Cst_Icms = "0102";
    estado.Icms = v("18.00");
    TDmTributacao_Item itens;
    ASSERT_TRUE(itens.Incluir(estado));
    TDmCfop cfops;
    for (const char* codigo : {"5.102-1", "5.405-1"}) {
        TClassCfop c;
        c.Codigo = codigo;
        c.Descricao = std::string("VENDA ") + codigo;
        c.Modelo = "65";
        c.Serie = r.ListaRNotaFiscal[0].Serie;
        c.TipoNotaFiscal = "Venda;";
        c.Status = "Ativo";
        ASSERT_TRUE(cfops.Incluir(c));
    }
    TDmProduto produtos;
    for (auto& it : r.ListaRegistroItem) {
        TClassProduto p;
        p.Descricao = it->Produto_Desc;
        p.Unidade = "UN";
        p.Ncm = "19059090";
        p.Tributacao_Ref = regra.Referencia;
        p.TipoItemSped = "00 - Mercadoria para Revenda";
        ASSERT_TRUE(produtos.Incluir(p));
        it->Produto_Ref = p.Referencia;
        it->Ncm.clear();
        it->Operacao.clear();
        it->Cst_Icms.clear();
        it->Cst_Pis.clear();
        it->Cst_Cofins.clear();
        it->Cst_Ipi = "50"; // an NFC-e line keeps no IPI of the rule
    }
}

TiposPagamento cadastrarTiposPagamento() {
    TDmTipoDocumento dm;
    TClassTipoDocumento dinheiro;
    dinheiro.Descricao = "DINHEIRO";
    dinheiro.forma_Pgto_NFe = "01";
    dinheiro.Status = "Ativo";
    EXPECT_TRUE(dm.Incluir(dinheiro));
    TClassTipoDocumento cartao;
    cartao.Descricao = "CARTÃO DE CRÉDITO";
    cartao.forma_Pgto_NFe = "03";
    cartao.tipo_Integracao_Cartao = "1";
    cartao.cnpj_Credenciadora = "01425787000104";
    cartao.bandeira_Operadora = "01";
    cartao.Status = "Ativo";
    EXPECT_TRUE(dm.Incluir(cartao));
    return {dinheiro.Referencia, cartao.Referencia};
}

} // namespace qv::nfce::teste
