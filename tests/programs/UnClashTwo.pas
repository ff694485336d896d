unit UnClashTwo;
interface
const
  Kind = 'two';
  Value = 'two as a constant';

function Which: string;

implementation

function Which: string;
begin
  Result := 'Which of UnClashTwo';
end;

end.
