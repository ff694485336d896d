unit U;
interface
implementation
begin
end.
